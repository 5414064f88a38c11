#pragma once
// Reading picture files. The path's bytes reach open() unchanged (a name that
// is not UTF-8 still opens), and a picture larger than the toolkit's default
// allocation limit still decodes, up to what the program can hold.
#include <QImage>
#include <QSize>

#include <string>

namespace PictureFile {

// The largest decoded picture accepted, in megabytes (a 16384 x 16384
// picture at four bytes a pixel).
constexpr int kAllocationLimitMb = 1024;
// Files larger than this are not pictures the program reads.
constexpr long long kMaxFileBytes = 1LL << 30;

// Raises the toolkit's limit once; every reader of pictures calls it.
void RaiseAllocationLimit();

// The whole file; false with the reason (no such file, a folder, ...).
bool ReadBytes(const std::string& path, QByteArray* bytes, std::string* why);

// The decoded picture, or a null one with the reason. With `scaledTo` valid
// the picture is decoded at that size (JPEG pictures then decode at a
// fraction of their size from the start).
QImage Load(const std::string& path, std::string* why = nullptr, QSize scaledTo = QSize());

// Decodes the picture just far enough to know it is whole, at a small size;
// false with the reason.
bool Check(const std::string& path, std::string* why);

}  // namespace PictureFile
