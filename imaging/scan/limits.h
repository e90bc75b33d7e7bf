// Bounds on what a file may make the reader do, checked before a decoder
// sees it: only regular files are read (a FIFO would block, a device never
// ends), compressed data is inflated up to a cap, progressive JPEGs are
// held to the pixel limit (their decoder keeps the whole picture's
// coefficients whatever the scale), and an SVG may draw pictures only from
// regular files.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <string>

namespace scan {

enum class TOpened { Regular, NotAFile, Failed };

// Opens path (its name in the system's bytes) for reading when it is a
// regular file, without waiting on a FIFO. NotAFile for a FIFO, a device or
// a folder; Failed, with the system's message in detail, when it cannot be
// opened.
TOpened openRegularFile(const QByteArray& path, QFile& file, std::string& detail);

// Data that begin as gzip data do.
bool isGzip(const QByteArray& head);

enum class TInflated { Whole, TooLarge, Damaged };

// The gzip data of device inflated into inflated, stopping as soon as they
// would exceed maxBytes.
TInflated inflateCapped(QIODevice& device, qint64 maxBytes, QByteArray& inflated);

// Whether the JPEG data of device (read from its start; the device is left
// where it was) are progressive; also true when the frame header cannot be found near
// the start, which holds such a picture to the tighter rule.
bool isProgressiveJpeg(QIODevice& device);

// The name of the first picture an SVG draws from something that exists
// but is no regular file (names relative to folder or to the current
// folder, or file: addresses); empty when there is none. Inline (data:)
// pictures are fine.
QString svgLinkNotAFile(const QByteArray& svg, const QString& folder);

// The SVG drawn from its own bytes only: every reference to something
// outside it (an href that is neither inline data, "data:", nor a place in
// the drawing, "#name") is taken out, so that a picture it links to, by an
// absolute name, a name relative to any folder or an address, is never
// read. leftOut counts the references taken out of elements that draw; the
// SVG comes back as it was where there are none.
QByteArray svgWithoutLinks(const QByteArray& svg, int& leftOut);

} // namespace scan
