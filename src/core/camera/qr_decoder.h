#pragma once

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QImage>
#include <QString>

#include <optional>

// Reads QR codes from the camera's still pictures. A kiosk camera is often a
// cheap webcam at an odd angle and in bad light, so the reader searches hard
// and tries the picture as it is, mirrored (a front camera's picture of a
// phone held up to it), and with light and dark swapped (member apps in dark
// mode draw light modules on a dark ground).
namespace QrDecoder {

// The form the code had in the picture: as printed, mirrored, with light
// and dark swapped, or both. The candidates are tried in this order; zxing
// reads some mirrored codes by itself, and those count as mirrored too.
enum class Candidate { unchanged, mirrored, inverted, invertedMirrored };

struct Reading {
    QString text;
    Candidate candidate = Candidate::unchanged;
};

// 8-bit luminance, rows top to bottom without gaps between them.
struct LumaImage {
    QByteArray bytes;
    int width = 0;
    int rowLength = 0;
    int height = 0;
};

// The longest side a picture keeps before its luminance is built.
inline constexpr int maxSide = 960;

// The picture file decoded and reduced to at most maxSide on its longer side
// (aspect ratio kept); none when the bytes are not a picture.
std::optional<QImage> reducedPicture(const QByteArray &fileBytes);

// 0.299 R + 0.587 G + 0.114 B per pixel, truncated.
LumaImage luminanceOf(const QImage &picture);

// The unchanged and the mirrored candidate, then the inverted ones.
std::optional<Reading> decodeLuma(const LumaImage &image);

// File bytes to text: reducedPicture, luminanceOf, decodeLuma.
std::optional<Reading> decodePicture(const QByteArray &fileBytes);

// decodePicture on the decoding worker, never on the thread that draws the
// screen, and one picture at a time.
QCoro::Task<std::optional<Reading>> decodeInBackground(QByteArray fileBytes);

// "mirrored", "inverted", "inverted, mirrored"; empty for unchanged.
QString candidateName(Candidate candidate);

} // namespace QrDecoder
