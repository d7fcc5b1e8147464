#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QPointF>
#include <QSize>
#include <QString>

// Camera pictures of QR codes as the kiosk's webcam takes them: a grey,
// unevenly lit scene with a phone screen or a printout held up at some
// distance and angle, softened by the lens, grainy, and JPEG-compressed by the
// camera. Everything is drawn, so the same options give the same bytes on
// every run and every machine.
namespace QrPictures {

struct PictureOptions {
    QString text = QStringLiteral("KM-000184-2207");
    // False draws the scene alone, for pictures that must read as nothing.
    bool withCode = true;
    QSize canvas{1280, 720};
    // Side of the code with its quiet zone, in canvas pixels.
    double codeSide = 300;
    // Centre of the code as a fraction of the canvas.
    QPointF centre{0.5, 0.5};
    // Clockwise, in degrees.
    double angle = 0;
    // Colours of the modules and of the ground around them (the quiet zone),
    // as grey levels; a worn printout under a dim lamp brings them together.
    int moduleGrey = 20;
    int groundGrey = 235;
    // Light modules on a dark ground, as member apps draw in dark mode.
    bool inverted = false;
    // Radius in pixels of the lens blur (three box passes, close to a Gaussian).
    int blurRadius = 1;
    // Standard deviation in grey levels of the sensor noise.
    double noise = 2;
    quint32 seed = 1;
    // How much of the light the left edge loses, from 0 (even light) to 1
    // (black); it comes back towards the right edge.
    double unevenLight = 0;
    // As a front camera hands its pictures over.
    bool mirrored = false;
    // "JPG" (the camera's format) or "PNG" (lossless).
    QByteArray format = "JPG";
    int jpegQuality = 85;
};

// The scene before it is written to a file.
QImage picture(const PictureOptions &options);

// The picture file as the camera would hand it over.
QByteArray pictureFile(const PictureOptions &options);

// Encodes a picture in `format` ("PNG", "JPG"); JPEG at `jpegQuality`.
QByteArray encoded(const QImage &image, const QByteArray &format, int jpegQuality = 85);

struct SamplePicture {
    QString kind;
    QString name;
    // What the code holds; empty for pictures without a code.
    QString text;
    PictureOptions options;
    QByteArray fileBytes;
};

// Every kind of damage the benchmark counts readings by: "angle", "blur",
// "noise", "contrast", "uneven light", "small code", "jpeg", "mirrored",
// "inverted".
QStringList damageKinds();

// `perKind` pictures of each kind, from mild to severe, each holding a text of
// its own.
QList<SamplePicture> damageSet(int perKind = 10);

} // namespace QrPictures
