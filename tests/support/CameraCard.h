// A camera card: a FAT or exFAT image made for the test and mounted, in the private mount
// namespace of SmallFileSystem.h, for one user with the masks a desktop's mount gives, so that
// every folder shows as that user's own with one fixed mode and a chmod changes nothing.
// Kernels without a FAT or exFAT driver are common in containers, so the card is mounted by the
// user-space drivers (fusefat, exfat-fuse; scripts/install-deps.sh installs them with
// dosfstools and exfatprogs); a test skips, saying why, where the card cannot be had.
#pragma once

#include <QString>

#include <sys/types.h>

class CameraCard {
public:
    enum class Format { Fat, ExFat };

    // Mounts a new card of format on mountPoint (an empty folder, made when missing), every
    // folder owned by owner with the mode 0777 less folderMask.
    CameraCard(const QString& mountPoint, Format format, uid_t owner, mode_t folderMask = 022);
    ~CameraCard();
    CameraCard(const CameraCard&) = delete;
    CameraCard& operator=(const CameraCard&) = delete;

    bool mounted() const { return driver_ > 0; }
    // Why the card is not mounted: a missing tool or right of this machine.
    const QString& whyNot() const { return whyNot_; }
    static const char* name(Format format) { return format == Format::Fat ? "FAT" : "exFAT"; }

private:
    QString mountPoint_;
    QString image_;
    int loop_ = -1;   // the loop device that carries an exFAT image, cleared when closed
    pid_t driver_ = 0; // the file system's driver, ended with its parent
    QString whyNot_;
};
