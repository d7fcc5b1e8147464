/*
 * Shows the idle welcome page: a backdrop with the gym's name, switches, a headline and either the
 * start buttons or an out-of-service card. All visible content is built by rebuild() inside a
 * holder widget handed to the backdrop. sync() runs on every controller change and every resize,
 * but it rebuilds only when the string from contentKey() differs from the last one. Mouse presses
 * that no child took either count toward five corner taps that open setup or start a session when
 * the service is ready.
 */
#include "attract_screen.h"

#include "out_of_service_card.h"
#include "state/kiosk_controller.h"
#include "media/backdrop.h"
#include "widgets/big_button.h"
#include "chrome/gym_mark.h"
#include "theming/kiosk_colors.h"
#include "chrome/language_switch.h"
#include "widgets/responsive.h"
#include "theming/theme_host.h"
#include "chrome/theme_switch.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace {

// Formats a colour for style sheets with alpha as a fraction, so white at 0.7 becomes
// rgba(255,255,255,0.7).
QString css(const QColor &c)
{
    return QStringLiteral("rgba(%1,%2,%3,%4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alphaF());
}

QColor withAlpha(QColor c, qreal alpha)
{
    c.setAlphaF(alpha);
    return c;
}

QFont roboto(qreal pixels, int weight)
{
    QFont font(QStringLiteral("Roboto"));
    // Pixel sizes are rounded because the heading scale makes them fractional.
    font.setPixelSize(qRound(pixels));
    font.setWeight(QFont::Weight(weight));
    return font;
}

} // namespace

AttractScreen::AttractScreen(KioskController &controller, Scheduler &scheduler, std::function<void()> onSetup,
                             QWidget *parent)
    : QWidget(parent), m_controller(controller), m_scheduler(scheduler), m_onSetup(std::move(onSetup))
{
    setObjectName(QStringLiteral("attractScreen"));
    setAttribute(Qt::WA_StyledBackground);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_backdrop = new Backdrop(controller, scheduler, this);
    layout->addWidget(m_backdrop);
    // Created with no parent and handed to the backdrop; rebuild() replaces only the content
    // inside it.
    m_holder = new QWidget;
    m_holder->setObjectName(QStringLiteral("attractContent"));
    new QVBoxLayout(m_holder);
    m_backdrop->setContent(m_holder);

    // Fires on every controller change, and sync() skips the rebuild when nothing shown has
    // changed.
    connect(&controller, &KioskController::changed, this, &AttractScreen::sync);
    sync();
}

AttractScreen::~AttractScreen() = default;

// Media counts only when the chosen mode has something to show. Photos mode with no photos gives
// false, and the page then uses palette colours.
bool AttractScreen::hasMedia() const
{
    const Appearance &a = m_controller.appearance();
    return (a.backgroundMode == u"photos" && !a.backgroundPhotos.isEmpty())
           || (a.backgroundMode == u"video" && !a.backgroundVideo.isEmpty());
}

QString AttractScreen::contentKey() const
{
    // Everything the content shows; the content is rebuilt only when it changes.
    const Appearance &a = m_controller.appearance();
    const Responsive r = Responsive::of(this);
    // The 0x1F separator keeps neighbouring fields from running together, so "ab"+"c" and "a"+"bc"
    // give different keys.
    return QStringList{serviceStateName(m_controller.serviceState()), m_controller.serviceMessage(),
                       m_controller.t().language(), QString::number(hasMedia()),
                       QString::number(KioskColors::of(this).palette.isDark()),
                       KioskColors::of(this).palette.primary.name(QColor::HexArgb), a.gymName, a.tagline,
                       a.welcomeText, a.supportPhone, QString::number(m_controller.demo()),
                       QString::number(r.headingScale()), QString::number(r.portrait()),
                       QString::number(r.gutter())}
        .join(QChar(0x1F));
}

void AttractScreen::resizeEvent(QResizeEvent *event)
{
    // A resize can change portrait, heading scale or gutter, which are all part of the key.
    QWidget::resizeEvent(event);
    sync();
}

void AttractScreen::sync()
{
    const QString key = contentKey();
    // The first call always builds, because there is no content yet.
    if (key == m_contentKey && m_content)
        return;
    m_contentKey = key;
    rebuild();
}

void AttractScreen::rebuild()
{
    // Deleting null does nothing the first time; a deleted widget also drops out of the holder's
    // layout.
    delete m_content;
    const Appearance &a = m_controller.appearance();
    const KioskPalette palette = KioskColors::of(this).palette;
    const Responsive r = Responsive::of(this);
    const qreal s = r.headingScale();
    const bool media = hasMedia();
    // Over a photo or video the text is treated as sitting on dark, whatever the palette says, so
    // headings turn white.
    const bool onDark = media || palette.isDark();
    const QColor heading = media ? QColor(Qt::white) : palette.text;
    const QColor secondary = media ? withAlpha(Qt::white, 0.7) : palette.muted;
    const Strings t = m_controller.t();

    auto *content = new QWidget(m_holder);
    m_content = content;
    m_holder->layout()->setContentsMargins(0, 0, 0, 0);
    m_holder->layout()->addWidget(content);
    auto *column = new QVBoxLayout(content);
    const int gutter = r.gutter();
    column->setContentsMargins(gutter, gutter, gutter, gutter);
    column->setSpacing(0);

    // Top row: the gym, then the switches.
    auto *top = new QHBoxLayout;
    top->setSpacing(0);
    // Over media the mark gets a 24% white tint; otherwise it keeps its default look.
    auto *mark = new GymMark(m_controller, 44 * s,
                             media ? std::optional<QColor>(withAlpha(Qt::white, 0.24)) : std::nullopt, onDark,
                             content);
    top->addWidget(mark);
    top->addSpacing(14);
    auto *name = new QLabel(a.gymName, content);
    name->setObjectName(QStringLiteral("attractGymName"));
    name->setFont(roboto(20 * s, 600));
    name->setStyleSheet(QStringLiteral("color: %1;").arg(css(heading)));
    top->addWidget(name);
    top->addStretch(1);
    top->addWidget(new ThemeSwitch(m_controller, onDark, content));
    top->addSpacing(10);
    top->addWidget(new LanguageSwitch(m_controller, onDark, content));
    column->addLayout(top);
    column->addStretch(1);

    // The headline block.
    auto *headline = new QLabel(a.tagline.isEmpty() ? t.get(QStringLiteral("choose_membership")) : a.tagline,
                                content);
    headline->setObjectName(QStringLiteral("attractHeadline"));
    headline->setWordWrap(true);
    // The headline keeps the theme's display font but takes a scaled size: with s at 1.25 it is
    // 80px.
    QFont display = ThemeHost::of(this).displayLarge.font();
    display.setPixelSize(qRound(64 * s));
    headline->setFont(display);
    headline->setStyleSheet(QStringLiteral("color: %1;").arg(css(heading)));
    auto *sub = new QLabel(t.get(QStringLiteral("choose_membership_sub")), content);
    sub->setObjectName(QStringLiteral("attractSub"));
    sub->setWordWrap(true);
    sub->setFont(roboto(21 * s, 400));
    sub->setStyleSheet(QStringLiteral("color: %1;").arg(css(secondary)));
    // Only landscape caps the width, so long lines stay readable; in portrait the text fills the
    // space between the gutters.
    if (!r.portrait()) {
        headline->setMaximumWidth(900);
        sub->setMaximumWidth(900);
    }
    column->addWidget(headline);
    column->addSpacing(qRound(14 * s));
    column->addWidget(sub);
    column->addSpacing(qRound(36 * s));

    // The bottom row: the way in, or why there is none.
    auto *bottom = new QHBoxLayout;
    bottom->setSpacing(0);
    // Start and profile are offered only when the service is ready; any other state shows the
    // card, stretched across the row.
    if (m_controller.serviceState() == ServiceState::ready) {
        const QString label = a.welcomeText.isEmpty() ? t.get(QStringLiteral("start")) : a.welcomeText;
        auto *start = new BigButton(label, content);
        start->setIconName("arrow_forward");
        start->setObjectName(QStringLiteral("attractStart"));
        start->setMinimumSize(qRound(220 * s), qRound(76 * s));
        // The theme's style sheet sets button fonts, so this one does too.
        const QString label22 = QStringLiteral("font-family: Roboto; font-weight: 600; font-size: %1px;")
                                    .arg(qRound(22 * s));
        // Style-sheet minimums measure the inside of the button: the theme's
        // padding (28 or 24 across, 18 up and down) comes off.
        const auto least = [s](int width, int height, int padX) {
            // With s at 1, the start button (220×76, padding 28) gets min-width 220−56−2 = 162 and
            // min-height 76−36−2 = 38.
            return QStringLiteral("min-width: %1px; min-height: %2px;")
                .arg(qRound(width * s) - 2 * padX - 2)
                .arg(qRound(height * s) - 2 * 18 - 2);
        };
        // Over media the start button turns white with black text to stand out against the
        // picture.
        start->setStyleSheet(media ? QStringLiteral("QPushButton { background: white; color: black; %1 %2 }")
                                         .arg(label22, least(220, 76, 28))
                                   : QStringLiteral("QPushButton { %1 %2 }").arg(label22, least(220, 76, 28)));
        connect(start, &QPushButton::clicked, &m_controller, &KioskController::start);
        bottom->addWidget(start);
        bottom->addSpacing(qRound(14 * s));

        auto *profile = new BigButton(t.get(QStringLiteral("my_profile")), content);
        profile->setOutlined(true);
        profile->setIconName("person");
        profile->setObjectName(QStringLiteral("attractMyProfile"));
        profile->setMinimumSize(qRound(200 * s), qRound(76 * s));
        // The outline and text colours follow the media choice, like the headings.
        profile->setStyleSheet(QStringLiteral("QPushButton { color: %1; border: 1.5px solid %2; %3 %4 }")
                                   .arg(css(media ? QColor(Qt::white) : palette.text),
                                        css(media ? withAlpha(Qt::white, 0.7) : palette.border), label22,
                                        least(200, 76, 24)));
        connect(profile, &QPushButton::clicked, &m_controller, &KioskController::openProfile);
        bottom->addWidget(profile);
    } else {
        bottom->addWidget(new OutOfServiceCard(m_controller, media, content), 1);
    }
    bottom->addStretch(1);
    // Demo mode puts a notice at the right of the bottom row.
    if (m_controller.demo()) {
        auto *simulated = new QLabel(t.get(QStringLiteral("simulated")), content);
        simulated->setObjectName(QStringLiteral("attractSimulated"));
        simulated->setFont(roboto(14, 400));
        simulated->setStyleSheet(QStringLiteral("color: %1;").arg(css(secondary)));
        bottom->addWidget(simulated, 0, Qt::AlignVCenter);
    }
    // The help line appears only when a support phone is set.
    if (!a.supportPhone.isEmpty()) {
        bottom->addSpacing(20);
        auto *help = new QLabel(t.call(QStringLiteral("need_help"), {{QStringLiteral("phone"), a.supportPhone}}),
                                content);
        help->setObjectName(QStringLiteral("attractHelp"));
        help->setFont(roboto(15, 400));
        help->setStyleSheet(QStringLiteral("color: %1;").arg(css(secondary)));
        bottom->addWidget(help, 0, Qt::AlignVCenter);
    }
    column->addLayout(bottom);
    // Added after the holder is visible, so it must be shown explicitly.
    content->show();
}

void AttractScreen::mousePressEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    // Only presses that no content took arrive here. Text and the gym mark
    // take no presses themselves but count as content, not as the corner.
    QWidget *hit = childAt(pos);
    // Only widgets strictly inside the content count, so a press on the content widget's own empty
    // area can still reach the corner.
    const bool onContent = hit && m_content && m_content != hit && m_content->isAncestorOf(hit);
    // The corner is a cornerSize square at the top left.
    if (!onContent && QRect(0, 0, cornerSize, cornerSize).contains(pos)) {
        _corner();
        event->accept();
        return;
    }
    // Any other press starts a session when ready; out of service it is accepted and does nothing.
    if (m_controller.serviceState() == ServiceState::ready)
        m_controller.start();
    event->accept();
}

void AttractScreen::_corner()
{
    // A reset to zero is scheduled cornerWindowMs after each tap, so the count grows only while
    // taps keep coming. On the fifth, the count and the pending reset are cleared before setup is
    // called, if a callback was given.
    ++m_taps;
    m_tapTimer = m_scheduler.singleShot(cornerWindowMs, [this] { m_taps = 0; });
    if (m_taps >= 5) {
        m_taps = 0;
        m_tapTimer.cancel();
        if (m_onSetup)
            m_onSetup();
    }
}
