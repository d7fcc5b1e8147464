#pragma once

#include <QString>
#include <QStringList>

// Opens the libraries a library needs one at a time, those needed by no other
// first, before the library itself is opened.
//
// The system loader holds one lock for the whole of a dlopen: its mapping, its
// relocation and every constructor of every library it brings in. Opening
// libmpv in one call holds it for a quarter of a second, and any other thread
// that loads a plugin, starts a thread or registers a thread-local destructor
// meanwhile waits for all of it. Opened leaf first, each library holds the
// lock only for itself, so the toolkit can start beside it.
//
// Only an optimisation: a library it cannot find or open is left to the final
// dlopen, which then loads it the usual way and reports what is wrong.
namespace LibraryPreload {

// The libraries `fileName` needs, directly or not, in an order in which each
// comes after every library it needs: by the file the loader would take, or
// by name where only the loader can tell. Those already loaded into the
// process are left out. `fileName` is looked for where the loader would look;
// the list is empty when it is not found.
QStringList leafFirst(const QString &fileName);

// The file the loader would take for `fileName` when asked from this
// program, where this can be told; empty where only the loader can tell.
QString locate(const QString &fileName);

// Opens every library of leafFirst(fileName) in turn, leaving each loaded.
void open(const QString &fileName);

} // namespace LibraryPreload
