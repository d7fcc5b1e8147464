#include "ui/theming/theme_host.h"

#include "ui/theming/kiosk_style_sheet.h"

#include <QApplication>
#include <QStyle>
#include <QHash>
#include <QWidget>

#include <optional>

namespace {

// Owned by the root as a child object, so the theme goes when the root goes.
class InstalledTheme : public QObject {
public:
    InstalledTheme(QWidget *root, const KioskTheme &theme);
    ~InstalledTheme() override;

    KioskTheme theme;

private:
    const QWidget *m_root;
};

QHash<const QWidget *, InstalledTheme *> &roots()
{
    static QHash<const QWidget *, InstalledTheme *> map;
    return map;
}

std::optional<KioskTheme> &applicationTheme()
{
    static std::optional<KioskTheme> theme;
    return theme;
}

InstalledTheme::InstalledTheme(QWidget *root, const KioskTheme &t)
    : QObject(root), theme(t), m_root(root)
{
    roots().insert(root, this);
}

InstalledTheme::~InstalledTheme()
{
    roots().remove(m_root);
}

// A style sheet on a widget cuts its children off from the widget's palette:
// they take the application's instead. Line edits leave their text colour to
// the palette (see the sheet), so a root of its own has to name it.
QString rootStyleSheet(const KioskTheme &theme)
{
    return kioskStyleSheet(theme)
           + QStringLiteral("QLineEdit { color: %1; }\n").arg(cssColor(theme.palette.text));
}

} // namespace

void ThemeHost::install(QWidget *root, const KioskTheme &theme)
{
    Q_ASSERT(root);
    if (InstalledTheme *installed = roots().value(root))
        installed->theme = theme;
    else
        new InstalledTheme(root, theme);

    // The marker must be in place before the sheet polishes the root.
    root->setProperty("kioskRoot", true);
    root->setAttribute(Qt::WA_StyledBackground, true);
    root->setPalette(theme.qpalette);
    root->setFont(theme.bodyMedium.font());
    root->setStyleSheet(rootStyleSheet(theme));
}

void ThemeHost::installForApplication(const KioskTheme &theme)
{
    auto *app = qobject_cast<QApplication *>(QCoreApplication::instance());
    if (!app)
        qFatal("ThemeHost::installForApplication needs a QApplication");
    applicationTheme() = theme;
    QApplication::setPalette(theme.qpalette);
    QApplication::setFont(theme.bodyMedium.font());
    app->setStyleSheet(kioskStyleSheet(theme));
}

void ThemeHost::markPage(QWidget *page)
{
    page->setAutoFillBackground(false);
    page->setAttribute(Qt::WA_StyledBackground, true);
    page->setProperty("kioskPage", true);
    // The property must be seen by the sheet.
    page->style()->unpolish(page);
    page->style()->polish(page);
}

const KioskTheme *ThemeHost::find(const QWidget *widget)
{
    const auto &map = roots();
    for (const QWidget *w = widget; w; w = w->parentWidget()) {
        if (const InstalledTheme *installed = map.value(w))
            return &installed->theme;
    }
    const std::optional<KioskTheme> &app = applicationTheme();
    return app ? &*app : nullptr;
}

const KioskTheme &ThemeHost::of(const QWidget *widget)
{
    const KioskTheme *theme = find(widget);
    if (!theme) {
        qFatal("ThemeHost::of(%s): no kiosk theme is installed",
               widget ? qPrintable(widget->metaObject()->className()) : "nullptr");
    }
    return *theme;
}
