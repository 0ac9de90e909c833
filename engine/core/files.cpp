#include "engine/core/files.h"

#include "engine/core/strings.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <optional>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {

namespace {

std::string describe(const char* step, const std::filesystem::path& path, int err) {
    return std::string(step) + " " + path.string() + ": " + std::strerror(err);
}

// A temporary is named "<target>.tmp.<writer's process id>.<count>".
constexpr std::string_view TEMPORARY_MARK = ".tmp.";

// Names no other writer in this process or another one picks at the same moment.
std::filesystem::path temporary_beside(const std::filesystem::path& target) {
    static std::atomic<unsigned> counter{0};
    std::filesystem::path temp = target;
    temp += std::string(TEMPORARY_MARK) + std::to_string(getpid()) + "." + std::to_string(counter.fetch_add(1));
    return temp;
}

// Digits exactly as std::to_string writes them: no sign, no leading zero.
bool is_plain_number(std::string_view digits) {
    if (digits.empty() || (digits.size() > 1 && digits.front() == '0')) return false;
    for (char c : digits) {
        if (c < '0' || c > '9') return false;
    }
    return true;
}

// The writer's process id when `name` is one of the temporaries temporary_beside gives `target_name`.
std::optional<pid_t> temporary_writer(std::string_view name, std::string_view target_name) {
    if (!name.starts_with(target_name)) return std::nullopt;
    name.remove_prefix(target_name.size());
    if (!name.starts_with(TEMPORARY_MARK)) return std::nullopt;
    name.remove_prefix(TEMPORARY_MARK.size());
    const std::size_t dot = name.find('.');
    if (dot == std::string_view::npos) return std::nullopt;
    const std::string_view pid_digits = name.substr(0, dot);
    if (!is_plain_number(pid_digits) || !is_plain_number(name.substr(dot + 1))) return std::nullopt;
    const std::optional<std::int64_t> pid = parse_int(pid_digits);
    if (!pid || *pid <= 0 || *pid > std::numeric_limits<pid_t>::max()) return std::nullopt;
    return static_cast<pid_t>(*pid);
}

// Only a definite "no such process" counts; a process we may not signal (EPERM) is alive. Our own
// temporaries may belong to another thread's write in progress.
bool writer_is_gone(pid_t writer) { return writer != getpid() && kill(writer, 0) != 0 && errno == ESRCH; }

// A writer holds an exclusive lock on its temporary from creating it until the rename, and the system
// drops the lock when the writer dies. The id alone is not enough: a writer in another process
// namespace (a sandboxed second copy of the game sharing the folder) has an id that means nothing
// here. So a temporary goes only when its id names no live process and its lock is free.
void remove_if_abandoned(const std::filesystem::path& temp) {
    const int fd = open(temp.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return;
    struct stat opened {};
    if (fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) && flock(fd, LOCK_EX | LOCK_NB) == 0) {
        // The name must still be the file we locked.
        struct stat named {};
        if (lstat(temp.c_str(), &named) == 0 && named.st_dev == opened.st_dev && named.st_ino == opened.st_ino) {
            unlink(temp.c_str());
        }
    }
    close(fd);
}

// Best effort: a folder that cannot be listed does not stop the write.
void remove_abandoned_temporaries(const std::filesystem::path& target) {
    std::filesystem::path folder = target.parent_path();
    if (folder.empty()) folder = ".";
    const std::string target_name = target.filename().string();
    std::vector<std::filesystem::path> abandoned;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::optional<pid_t> writer = temporary_writer(it->path().filename().string(), target_name);
        if (writer && writer_is_gone(*writer)) abandoned.push_back(it->path());
    }
    for (const std::filesystem::path& temp : abandoned) remove_if_abandoned(temp);
}

// The rename would replace whatever has the target's name: a folder only fails late, but a pipe or a
// device (or a link to one) would simply vanish under a plain file. A missing target is fine.
Result<void> check_replaceable(const std::filesystem::path& target) {
    struct stat found {};
    if (stat(target.c_str(), &found) != 0) {
        const int err = errno;
        // A link that loops is replaced no more than what a sound one leads to.
        if (err == ELOOP) return Error{ErrorCode::CannotWrite, describe("cannot replace", target, err), err};
        return {};
    }
    if (S_ISREG(found.st_mode)) return {};
    if (S_ISDIR(found.st_mode))
        return Error{ErrorCode::CannotWrite, describe("cannot replace", target, EISDIR), EISDIR};
    return Error{ErrorCode::CannotWrite, target.string() + " is not a plain file; left as it is"};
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
    struct stat found {};
    if (stat(path.c_str(), &found) == 0) return true;
    // A name that is there but cannot be followed (a link that loops, a folder we may not search) is a
    // file the player has, only not one we can read; just a name that leads nowhere is no file.
    return errno != ENOENT && errno != ENOTDIR;
}

Result<std::string> read_all(const std::filesystem::path& path, std::size_t max_bytes) {
    // Without O_NONBLOCK opening a pipe waits for a writer that never comes; the kind is checked on the
    // opened file itself, so a name swapped between a check and the open cannot slip through.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        const int err = errno;
        if (err == ENOENT) return Error{ErrorCode::FileNotFound, describe("no such file", path, err), err};
        return Error{ErrorCode::CannotOpen, describe("cannot open", path, err), err};
    }
    struct stat opened {};
    if (fstat(fd, &opened) != 0) {
        const int err = errno;
        close(fd);
        return Error{ErrorCode::CannotOpen, describe("cannot open", path, err), err};
    }
    if (S_ISDIR(opened.st_mode)) {
        close(fd);
        return Error{ErrorCode::CannotRead, describe("cannot read", path, EISDIR), EISDIR};
    }
    if (!S_ISREG(opened.st_mode)) {
        close(fd);
        return Error{ErrorCode::NotAFile, path.string() + " is not a plain file; not read"};
    }
    auto too_large = [&] {
        return Error{ErrorCode::TooLarge,
                     path.string() + " is larger than " + std::to_string(max_bytes) + " bytes; refused"};
    };
    if (static_cast<std::uintmax_t>(opened.st_size) > max_bytes) {
        close(fd);
        return too_large();
    }
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(opened.st_size));
    char buffer[16384];
    while (true) {
        const ssize_t got = read(fd, buffer, sizeof buffer);
        if (got < 0) {
            const int err = errno;
            if (err == EINTR) continue;
            close(fd);
            return Error{ErrorCode::CannotRead, describe("cannot read", path, err), err};
        }
        if (got == 0) break;
        bytes.append(buffer, static_cast<std::size_t>(got));
        if (bytes.size() > max_bytes) {
            close(fd);
            return too_large();
        }
    }
    close(fd);
    return bytes;
}

Result<void> write_atomic(const std::filesystem::path& path, std::string_view bytes) {
    if (path.empty() || !path.has_filename()) {
        return Error{ErrorCode::InvalidArgument, "cannot write to a path without a file name: " + path.string()};
    }
    if (Result<void> target = check_replaceable(path); !target) return target;
    remove_abandoned_temporaries(path);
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
    // Marks the temporary as being written (see remove_if_abandoned). A second descriptor keeps the lock
    // past the checked fclose until the rename is done. Without locks (some network folders) the write
    // goes on unmarked.
    int lock_fd = -1;
    if (flock(fd, LOCK_EX | LOCK_NB) == 0) lock_fd = fcntl(fd, F_DUPFD_CLOEXEC, 0);
    auto release_lock = [&lock_fd] {
        if (lock_fd >= 0) close(lock_fd);
        lock_fd = -1;
    };
    std::FILE* file = fdopen(fd, "wb");
    if (file == nullptr) {
        const int err = errno;
        close(fd);
        unlink(temp.c_str());
        release_lock();
        return Error{ErrorCode::CannotOpen, describe("cannot open", temp, err), err};
    }

    auto fail = [&](const char* step, int err) -> Result<void> {
        if (file != nullptr) std::fclose(file);
        unlink(temp.c_str());
        release_lock();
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
        release_lock();
        return Error{ErrorCode::CannotWrite, describe("cannot replace", path, err), err};
    }
    release_lock();
    sync_folder_of(path);
    return {};
}

} // namespace engine
