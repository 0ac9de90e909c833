#include "engine/core/file_rename.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <unistd.h>

namespace engine {

namespace {

Error move_error(const std::filesystem::path& from, const std::filesystem::path& to, int err) {
    return Error{ErrorCode::CannotWrite,
                 "cannot rename " + from.string() + " to " + to.string() + ": " + std::strerror(err), err};
}

// A hard link refuses a taken name just as atomically; the old name goes once the new one holds the file.
Result<RenameOutcome> link_then_unlink(const std::filesystem::path& from, const std::filesystem::path& to) {
    if (link(from.c_str(), to.c_str()) != 0) {
        const int err = errno;
        if (err == EEXIST) return RenameOutcome::NameTaken;
        return move_error(from, to, err);
    }
    if (unlink(from.c_str()) != 0) {
        const int err = errno;
        // Both names hold the file; dropping the new one leaves things as they were.
        unlink(to.c_str());
        return move_error(from, to, err);
    }
    return RenameOutcome::Moved;
}

} // namespace

Result<RenameOutcome> rename_without_replacing(const std::filesystem::path& from, const std::filesystem::path& to) {
#ifdef RENAME_NOREPLACE
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return RenameOutcome::Moved;
    const int err = errno;
    if (err == EEXIST) return RenameOutcome::NameTaken;
    // Network and older file systems know no such rename; everything else is a real failure.
    if (err != EINVAL && err != ENOSYS && err != ENOTSUP) return move_error(from, to, err);
#endif
    return link_then_unlink(from, to);
}

} // namespace engine
