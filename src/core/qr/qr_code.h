#pragma once

#include <QImage>
#include <QString>
#include <QVector>

#include <optional>

// A QR code as a square of modules, made by libqrencode (error correction
// level L, the smallest version that holds the text). The done page draws the
// member's set-up link with it, and tests and benchmarks make the codes they
// hold up to the kiosk's own reader.
class QrCode {
public:
    // None when the text does not fit any QR version.
    static std::optional<QrCode> encode(const QString &text);

    int size() const { return m_size; }
    bool dark(int x, int y) const { return m_modules[y * m_size + x]; }

    // Black modules on white, `modulePx` pixels per module, with a quiet zone
    // of `quietModules` modules on every side.
    QImage image(int modulePx, int quietModules = 4) const;

private:
    int m_size = 0;
    QVector<bool> m_modules;
};
