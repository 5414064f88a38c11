/*
 * Reads a picture file into memory and decodes it with Qt's image reader, judging the format by
 * content rather than by the file name. ReadBytes does the file checks and the reading for both
 * Load and Check: Load returns the decoded picture, and Check only proves that the picture
 * decodes. On failure each gives an empty or false result and, when why is non-null, a reason.
 * RaiseAllocationLimit runs once per process before either one decodes.
 */
#include "platform/PictureFile.h"

#include <QBuffer>
#include <QImageReader>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <mutex>

namespace PictureFile {

void RaiseAllocationLimit()
{
    static std::once_flag once;
    // call_once keeps concurrent first calls from racing on the global limit, and the limit is
    // only ever raised, never lowered.
    std::call_once(once, [] {
        if (QImageReader::allocationLimit() < kAllocationLimitMb)
            QImageReader::setAllocationLimit(kAllocationLimitMb);
    });
}

bool ReadBytes(const std::string& path, QByteArray* bytes, std::string* why)
{
    auto fail = [&](const std::string& reason) {
        if (why)
            *why = reason;
        return false;
    };
    if (path.empty())
        return fail("no file name");
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return fail(std::strerror(errno));
    // Closes the descriptor on every return below, failures included.
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat info {};
    if (::fstat(fd, &info) != 0)
        return fail(std::strerror(errno));
    if (S_ISDIR(info.st_mode))
        return fail("it is a folder");
    if (!S_ISREG(info.st_mode))
        return fail("it is not a regular file");
    // Shifting by 20 gives the limit in MB, so a limit of 67108864 bytes reads as 64.
    if (info.st_size > kMaxFileBytes)
        return fail("it is larger than " + std::to_string(kMaxFileBytes >> 20) + " MB");
    bytes->resize(qsizetype(info.st_size));
    qsizetype done = 0;
    while (done < bytes->size()) {
        const ssize_t n = ::read(fd, bytes->data() + done, size_t(bytes->size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return fail(std::strerror(errno));
        if (n == 0)
            break;  // shrank while read: what is there
        done += n;
    }
    // Trims the array when the file shrank, so bytes holds exactly what was read.
    bytes->resize(done);
    return true;
}

QImage Load(const std::string& path, std::string* why, QSize scaledTo)
{
    RaiseAllocationLimit();
    QByteArray bytes;
    if (!ReadBytes(path, &bytes, why))
        return {};
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    if (scaledTo.isValid())
        reader.setScaledSize(scaledTo);
    QImage image = reader.read();
    // An empty file is reported as such rather than by the reader's error text.
    if (image.isNull() && why)
        *why = bytes.isEmpty() ? std::string("the file is empty") : reader.errorString().toStdString();
    return image;
}

bool Check(const std::string& path, std::string* why)
{
    RaiseAllocationLimit();
    QByteArray bytes;
    if (!ReadBytes(path, &bytes, why))
        return false;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    const QSize size = reader.size();
    if (size.isValid() && size.width() > 0 && size.height() > 0) {
        // Large pictures are checked at a small size: decoding proves the
        // data whole without holding the full picture.
        const QSize small = size.scaled(QSize(256, 256), Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
        if (size.width() > 256 || size.height() > 256)
            reader.setScaledSize(small);
    }
    if (reader.read().isNull()) {
        if (why)
            *why = bytes.isEmpty() ? std::string("the file is empty") : reader.errorString().toStdString();
        return false;
    }
    return true;
}

}  // namespace PictureFile
