#pragma once

#include <QByteArray>

class Scheduler;

// What the gallery's Control answers about its member, Petra: her visits and
// her membership dated by the gallery's own clock, the clock its pages read
// "Yesterday" and "Valid until" by, so that the pictures say the same on
// every day they are rendered. JSON as Control sends it.
namespace GalleryProfile {

// `count` visits, the last one yesterday at 18:05, then every other day.
QByteArray visits(const Scheduler &clock, int count);
// One membership that ends `days` after the clock's today; `more` adds fields
// (",'visits_left':8" and so on, with double quotes).
QByteArray membership(const Scheduler &clock, const QByteArray &status, int days, const QByteArray &more = {});
// The whole answer to a profile request.
QByteArray answer(const Scheduler &clock, const QByteArray &memberships, int visitCount = 5,
                  const QByteArray &name = "Petra Trajkovska", const QByteArray &extra = {});

} // namespace GalleryProfile
