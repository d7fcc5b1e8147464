#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>

class KioskController;
class QWidget;

// What the catalogue pictures need from the gallery: kiosks to show, and
// the renderer that writes one page to a PNG file.
struct CatalogGallery {
    // A booted demo kiosk.
    std::function<std::unique_ptr<KioskController>()> demo;
    // A kiosk on the gallery's Control, serving this configuration and catalogue.
    std::function<std::unique_ptr<KioskController>(const QByteArray &config, const QByteArray &catalog)> live;
    std::function<void(const QString &name, KioskController &controller,
                       const std::function<QWidget *(QWidget *)> &makePage)>
        render;
};

// The catalogue page: each tab of the demo catalogue, catalogues of one
// kind only, and catalogues that push every text and number to its limit.
void renderCatalogPages(const CatalogGallery &gallery);
