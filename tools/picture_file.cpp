/*
 * Replaces a picture file atomically through an open folder descriptor. Check settles the path
 * before any computing and tests write access; Replace settles it again, writes a temporary file
 * beside the target and renames it over the target. Settle walks symbolic links one at a time. It
 * refuses an entry that fails the shared-folder rule or is not a regular file, and leaves folder_,
 * name_, exists_ and mode_ for the calls that follow. Both public calls go through Settle, so a
 * path that changes between them is followed afresh.
 */
#include "tools/picture_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <random>

#include "tools/run_request.h"

namespace qx::calc {
namespace {

constexpr int kMostLinks = 40;  // as the kernel's own limit on a path
// Caps the part of the name copied into the temporary name: 1 + 200 + 1 + 6 = 208 bytes stays
// under the usual 255-byte limit on a file name.
constexpr std::size_t kLongestTemporaryStem = 200;
// Each write asks for at most 1 MiB, and WriteAll loops over the rest.
constexpr std::size_t kLargestWrite = 1 << 20;

std::string SystemReason(int error = errno) {
    return std::strerror(error);
}

struct SplitPath {
    std::string folder;
    std::string name;
};

// Splits at the last slash: "pic.png" gives {".", "pic.png"}, "/x" gives {"/", "x"}, and "dir/"
// gives an empty name, which Settle refuses.
SplitPath Split(const std::string& path) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return {".", path};
    return {slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1)};
}

// Sticky and writable by everyone, like /tmp.
bool Shared(const struct stat& folder) {
    return (folder.st_mode & S_ISVTX) && (folder.st_mode & S_IWOTH);
}

// The kernel's rule for following links (fs.protected_symlinks), and for
// opening someone else's file to write (fs.protected_regular), in a shared
// folder: only what this user or the folder's owner put there.
bool Trusted(const struct stat& folder, const struct stat& entry) {
    return !Shared(folder) || entry.st_uid == ::geteuid() || entry.st_uid == folder.st_uid;
}

std::string NotARegularFile(mode_t mode) {
    if (S_ISDIR(mode)) return "è una cartella, non un file";
    if (S_ISFIFO(mode)) return "è una FIFO, non un file regolare";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "è un dispositivo, non un file regolare";
    return "non è un file regolare";
}

// The link's target, or why it cannot be read (the reason in `failure`).
std::string ReadLink(int folder, const std::string& name, std::string& failure) {
    // Starts with 256 bytes; a result that fills the buffer may have been cut short, so the buffer
    // doubles (512, 1024, …) and the link is read again.
    std::string target(256, '\0');
    for (;;) {
        const ssize_t n = ::readlinkat(folder, name.c_str(), target.data(), target.size());
        if (n < 0) {
            failure = SystemReason();
            return {};
        }
        if (static_cast<std::size_t>(n) < target.size()) return target.substr(0, static_cast<std::size_t>(n));
        target.resize(target.size() * 2);
    }
}

std::string RandomSuffix() {
    static std::mt19937 generator{std::random_device{}()};
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    // The 36 characters plus the terminating NUL make sizeof 37, so indices run from 0 to 35.
    std::uniform_int_distribution<std::size_t> pick(0, sizeof kLetters - 2);
    std::string suffix(6, 'x');
    for (char& c : suffix) c = kLetters[pick(generator)];
    return suffix;
}

std::string WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), std::min(bytes.size(), kLargestWrite));
        if (n < 0 && errno == EINTR) continue;  // a stop is looked at before the rename
        if (n < 0) return SystemReason();
        // A write that takes no bytes would loop forever, so it is reported as a full disk.
        if (n == 0) return SystemReason(ENOSPC);
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return {};
}

}  // namespace

PictureFile::~PictureFile() {
    if (folder_ >= 0) ::close(folder_);
}

std::string PictureFile::Check(const std::string& path) {
    path_ = path;
    if (std::string failure = Settle(); !failure.empty()) return failure;
    // Uses the effective ids (AT_EACCESS): the folder must allow creating the temporary file and
    // the rename, and an existing file must be writable.
    if (::faccessat(folder_, ".", W_OK | X_OK, AT_EACCESS) != 0) return SystemReason();
    if (exists_ && ::faccessat(folder_, name_.c_str(), W_OK, AT_EACCESS) != 0) return SystemReason();
    return {};
}

// Follows the name link by link, each under the rule above; the folders on
// the way are opened by the kernel, which applies the rule to them itself.
std::string PictureFile::Settle() {
    // Settle runs once in Check and again in Replace, so the folder left open by the earlier run
    // is closed first.
    if (folder_ >= 0) ::close(folder_);
    folder_ = -1;
    std::string current = path_;
    int base = AT_FDCWD;  // where a relative link target starts
    for (int links = 0;; ++links) {
        const SplitPath split = Split(current);
        if (split.name.empty()) return "non è un nome di file";
        // O_PATH opens the folder only as an anchor for the *at calls. The previous link's folder
        // (base) is closed right after, because the relative path has already been resolved from
        // it; errno is saved before that close.
        const int folder = ::openat(base, split.folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        const int openError = errno;
        if (base != AT_FDCWD) ::close(base);
        if (folder < 0) return SystemReason(openError);
        struct stat folderStat {
        }, entry{};
        bool absent = false;
        // A missing name is not an error, since the new file will be created there; any other stat
        // failure is returned with its errno, read before close.
        if (::fstat(folder, &folderStat) != 0 ||
            (::fstatat(folder, split.name.c_str(), &entry, AT_SYMLINK_NOFOLLOW) != 0 && !(absent = errno == ENOENT))) {
            const int error = errno;
            ::close(folder);
            return SystemReason(error);
        }
        std::string failure;
        if (absent) {
            exists_ = false;
        } else if (!Trusted(folderStat, entry)) {
            failure = S_ISLNK(entry.st_mode)
                          ? "collegamento simbolico di un altro utente in una cartella condivisa: non viene seguito"
                          : "file di un altro utente in una cartella condivisa: non viene sostituito";
        } else if (S_ISLNK(entry.st_mode)) {
            // A link's target becomes the next path, and a relative target is resolved from the
            // link's folder, which becomes base; after kMostLinks links the walk stops with ELOOP.
            current = links < kMostLinks ? ReadLink(folder, split.name, failure) : "";
            if (links >= kMostLinks) failure = SystemReason(ELOOP);
            if (failure.empty()) {
                base = folder;
                continue;
            }
        } else if (!S_ISREG(entry.st_mode)) {
            failure = NotARegularFile(entry.st_mode);
        } else {
            exists_ = true;
            mode_ = entry.st_mode & 0777;  // a picture needs no special bits
        }
        if (!failure.empty()) {
            ::close(folder);
            return failure;
        }
        // The folder stays open, so the temporary file, the chmod and the rename all happen in
        // this one folder.
        folder_ = folder;
        name_ = split.name;
        return {};
    }
}

std::string PictureFile::Replace(std::string_view bytes) {
    if (std::string failure = Settle(); !failure.empty()) return failure;
    if (StopRequested()) throw Interrupted{};
    std::string temporary;
    int fd = -1;
    // O_EXCL with O_NOFOLLOW never reuses or follows an existing entry. A name clash tries another
    // suffix, up to 100 times, and any other error ends the loop at once.
    for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
        // For example, "pic.png" gives ".pic.png.k3z9qa".
        temporary = "." + name_.substr(0, kLongestTemporaryStem) + "." + RandomSuffix();
        fd = ::openat(folder_, temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) return SystemReason();
    }
    if (fd < 0) return SystemReason(EEXIST);
    std::string failure = WriteAll(fd, bytes);
    // An old file's permissions are carried over; a new file keeps 0666 as reduced by the umask.
    if (failure.empty() && exists_ && ::fchmod(fd, mode_) != 0) failure = SystemReason();
    // The content is pushed to the disk before the rename makes it visible under the name.
    if (failure.empty() && ::fsync(fd) != 0) failure = SystemReason();
    if (::close(fd) != 0 && errno != EINTR && failure.empty()) failure = SystemReason();
    // A stop is looked at after the close and before the rename, the last point at which the old
    // file is still untouched.
    const bool stop = failure.empty() && StopRequested();
    if (failure.empty() && !stop && ::renameat(folder_, temporary.c_str(), folder_, name_.c_str()) != 0)
        failure = SystemReason();
    // On a failure or a stop the temporary file is removed and the old file is left as it was.
    if (!failure.empty() || stop) ::unlinkat(folder_, temporary.c_str(), 0);
    if (stop) throw Interrupted{};
    return failure;
}

}  // namespace qx::calc
