#pragma once

#include <QString>

#include <functional>
#include <memory>

class KioskController;
class QWidget;

// The member page for design review: waiting for a scan, typing, a lookup
// running and a card not found.
//
// `controller(demo)` boots a controller on the demo service, or on the
// gallery's scripted Control (which knows no members) when `demo` is false;
// `render` draws one page to a picture, as the gallery does for every page.
using GalleryController = std::function<std::unique_ptr<KioskController>(bool demo)>;
using GalleryRender = std::function<void(const QString &name, KioskController &controller,
                                         const std::function<QWidget *(QWidget *)> &makePage,
                                         const std::function<bool(QWidget *)> &ready)>;

void galleryMember(const GalleryController &controller, const GalleryRender &render);
