// The file a picture goes into, replaced whole or not at all.
//
// The name is used as the bytes given, whatever the locale's encoding.  A
// symbolic link at the name is followed no further than the kernel's
// protected-symlinks rule lets a shell redirect follow it: only when the
// link belongs to this user or to the owner of its folder, or the folder is
// not a shared (sticky and world-writable) one; otherwise the name is
// refused, as is a name that is not a regular file (a FIFO, a device, a
// folder).  The new content is written to a temporary file beside the
// target, pushed to the disk and checked at every step, and only then
// renamed over the target, all relative to the target's folder opened once,
// so that the folder cannot be swapped meanwhile.  On any failure the
// temporary file is removed and an old file stays as it was.
#pragma once

#include <string>
#include <string_view>

namespace qx::calc {

class PictureFile {
public:
    PictureFile() = default;
    PictureFile(const PictureFile&) = delete;
    PictureFile& operator=(const PictureFile&) = delete;
    ~PictureFile();

    // Settles where `path` leads and that a file can be made there, before
    // any computing.  Returns the reason it cannot, empty when it can.
    std::string Check(const std::string& path);

    // Replaces the file with `bytes`, settling the path again first.
    // Returns the reason of a failure (the system's), empty on success.
    // Throws Interrupted when a stop was asked for before the rename.
    std::string Replace(std::string_view bytes);

private:
    std::string Settle();

    std::string path_;
    int folder_ = -1;   // the final folder, once settled
    std::string name_;  // the final name in it
    bool exists_ = false;
    unsigned mode_ = 0;  // the old file's permissions, when it exists
};

}  // namespace qx::calc
