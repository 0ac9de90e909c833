#pragma once

// Writes 16-bit PCM WAV at 44.1 kHz from float samples in [-1, 1] (interleaved when stereo).

#include <string>
#include <vector>

constexpr int SAMPLE_RATE = 44100;

bool write_wav(const std::string& path, const std::vector<float>& samples, int channels);
