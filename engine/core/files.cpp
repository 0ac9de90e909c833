#include "engine/core/files.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {

namespace {

std::string describe(const char* step, const std::filesystem::path& path, int err) {
    return std::string(step) + " " + path.string() + ": " + std::strerror(err);
}

// Names no other writer in this process or another one picks at the same moment.
std::filesystem::path temporary_beside(const std::filesystem::path& target) {
    static std::atomic<unsigned> counter{0};
    std::filesystem::path temp = target;
    temp += ".tmp." + std::to_string(getpid()) + "." + std::to_string(counter.fetch_add(1));
    return temp;
}

void sync_folder_of(const std::filesystem::path& target) {
    std::filesystem::path folder = target.parent_path();
    if (folder.empty()) folder = ".";
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    // Best effort: the rename has happened either way; this only hurries it onto the disk.
    fsync(fd);
    close(fd);
}

} // namespace

bool exists(const std::filesystem::path& path) {
    std::error_code ec;
    return std::filesystem::exists(path, ec);
}

Result<std::string> read_all(const std::filesystem::path& path) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        const int err = errno;
        if (err == ENOENT) return Error{ErrorCode::FileNotFound, describe("no such file", path, err), err};
        return Error{ErrorCode::CannotOpen, describe("cannot open", path, err), err};
    }
    std::string bytes;
    char buffer[16384];
    while (true) {
        const std::size_t got = std::fread(buffer, 1, sizeof buffer, file);
        bytes.append(buffer, got);
        if (got < sizeof buffer) break;
    }
    // A folder opens fine on Linux and only fails here, with EISDIR.
    if (std::ferror(file)) {
        const int err = errno;
        std::fclose(file);
        return Error{ErrorCode::CannotRead, describe("cannot read", path, err), err};
    }
    std::fclose(file);
    return bytes;
}

Result<void> write_atomic(const std::filesystem::path& path, std::string_view bytes) {
    if (path.empty() || !path.has_filename()) {
        return Error{ErrorCode::InvalidArgument, "cannot write to a path without a file name: " + path.string()};
    }
    const std::filesystem::path temp = temporary_beside(path);
    int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno == EEXIST) {
        // The name carries our process id, so a file already there is the leftover of an earlier process
        // that had the same id and was killed mid-write; nobody else can be writing it.
        unlink(temp.c_str());
        fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    }
    if (fd < 0) {
        const int err = errno;
        return Error{ErrorCode::CannotOpen, describe("cannot create", temp, err), err};
    }
    std::FILE* file = fdopen(fd, "wb");
    if (file == nullptr) {
        const int err = errno;
        close(fd);
        unlink(temp.c_str());
        return Error{ErrorCode::CannotOpen, describe("cannot open", temp, err), err};
    }

    auto fail = [&](const char* step, int err) -> Result<void> {
        if (file != nullptr) std::fclose(file);
        unlink(temp.c_str());
        return Error{ErrorCode::CannotWrite, describe(step, temp, err), err};
    };

    if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size()) {
        return fail("cannot write", errno);
    }
    if (std::fflush(file) != 0) return fail("cannot flush", errno);
    if (fsync(fileno(file)) != 0) return fail("cannot sync", errno);
    // fclose can report a late write error (NFS, quotas): a save is only good once it returns 0.
    const int closed = std::fclose(file);
    file = nullptr;
    if (closed != 0) return fail("cannot close", errno);
    if (std::rename(temp.c_str(), path.c_str()) != 0) {
        const int err = errno;
        unlink(temp.c_str());
        return Error{ErrorCode::CannotWrite, describe("cannot replace", path, err), err};
    }
    sync_folder_of(path);
    return {};
}

} // namespace engine
