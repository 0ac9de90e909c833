#pragma once

// The system's requests to end the program: SIGTERM (a shutdown, a service manager, `kill`) and SIGHUP
// (the terminal that started the game went away). The system ends the program soon after either anyway,
// so the game gets one chance to save: while an instance lives, the handler only notes that a request came,
// and the app loop reads the note between frames and hands the game a termination notice on the main
// thread. A second signal of the same kind, arriving before the program has ended, ends it at once.

namespace engine {

class TerminationSignals {
public:
    // Installs the handlers; a request noted before this one is forgotten. Install it before the windowing
    // library starts, which then leaves these signals alone.
    TerminationSignals();
    // Puts back the handlers that were there before.
    ~TerminationSignals();
    TerminationSignals(const TerminationSignals&) = delete;
    TerminationSignals& operator=(const TerminationSignals&) = delete;

    // True once for every time a request has come in since the last call.
    bool take_request();
};

} // namespace engine
