#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>

class KioskController;
class QWidget;

// What a page's pictures need from the gallery: kiosks to show, and the
// renderer that writes one page (with whatever it opens over itself) to a
// PNG file, in the size, palette and language the gallery runs with.
struct PageGallery {
    // A booted demo kiosk.
    std::function<std::unique_ptr<KioskController>()> demo;
    // A kiosk on the gallery's Control, serving this configuration and catalogue.
    std::function<std::unique_ptr<KioskController>(const QByteArray &config, const QByteArray &catalog)> live;
    std::function<void(const QString &name, KioskController &controller,
                       const std::function<QWidget *(QWidget *)> &makePage)>
        render;
    // What the gallery's Control answers a new order and its payment with:
    // the order's JSON, or a failure's status and message, after `delayMs`.
    std::function<void(const QByteArray &json, int status, int delayMs)> order;
};
