/*
 * Draws the idle page over a Backdrop that fills the widget. The backdrop hosts a holder, and the
 * holder hosts one content widget that is thrown away and rebuilt as a whole. Each controller
 * change and each resize computes a key of everything the content shows; only a new key, or lost
 * content, triggers a rebuild. Presses that no child takes arrive in mousePressEvent. There they
 * either count toward five corner taps that call onSetup, or start a sale when the service is
 * ready.
 */
#include "ui/screens/shared/attract_screen.h"

#include "ui/screens/shared/out_of_service_card.h"
#include "core/state/kiosk_controller.h"
#include "core/theme/colors.h"
#include "ui/theming/styled_label.h"
#include "ui/widgets/wrapping_row.h"
#include "ui/media/backdrop.h"
#include "ui/widgets/big_button.h"
#include "ui/chrome/gym_mark.h"
#include "ui/theming/kiosk_colors.h"
#include "ui/chrome/language_switch.h"
#include "ui/chrome/switch_frame.h"
#include "ui/widgets/responsive.h"
#include "ui/theming/theme_host.h"
#include "ui/chrome/theme_switch.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

AttractScreen::AttractScreen(KioskController &controller, Scheduler &scheduler, std::function<void()> onSetup,
                             QWidget *parent)
    : QWidget(parent), m_controller(controller), m_scheduler(scheduler), m_onSetup(std::move(onSetup))
{
    setObjectName(QStringLiteral("attractScreen"));
    // Lets a style sheet paint this plain QWidget subclass's background.
    setAttribute(Qt::WA_StyledBackground);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_backdrop = new Backdrop(controller, scheduler, this);
    layout->addWidget(m_backdrop);
    // The holder gets no parent here; setContent places it inside the backdrop. Its layout is
    // reached later through m_holder->layout().
    m_holder = new QWidget;
    m_holder->setObjectName(QStringLiteral("attractContent"));
    new QVBoxLayout(m_holder);
    m_backdrop->setContent(m_holder);

    connect(&controller, &KioskController::changed, this, &AttractScreen::sync);
    // m_content is still null, so this first sync always builds the content.
    sync();
}

AttractScreen::~AttractScreen() = default;

bool AttractScreen::hasMedia() const
{
    const Appearance &a = m_controller.appearance();
    // A mode counts as media only with something to show. For example, photos mode with an empty
    // photo list falls back to the palette's colours.
    return (a.backgroundMode == u"photos" && !a.backgroundPhotos.isEmpty())
           || (a.backgroundMode == u"video" && !a.backgroundVideo.isEmpty());
}

QString AttractScreen::contentKey() const
{
    // Everything the content shows; the content is rebuilt only when it changes.
    const Appearance &a = m_controller.appearance();
    const Responsive r = Responsive::of(this);
    // Responsive values are part of the key. A resize that changes the heading scale, orientation
    // or gutter rebuilds the content; other resizes do not.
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
    QWidget::resizeEvent(event);
    // sync() decides from the key whether this resize needs a rebuild.
    sync();
}

void AttractScreen::sync()
{
    const QString key = contentKey();
    // m_content is a QPointer, so content deleted elsewhere reads as null and forces a rebuild
    // even with an unchanged key.
    if (key == m_contentKey && m_content)
        return;
    m_contentKey = key;
    rebuild();
}

void AttractScreen::rebuild()
{
    // Deleting null on the first build does nothing; deleting the old content also takes it out of
    // the holder's layout.
    delete m_content;
    const Appearance &a = m_controller.appearance();
    const KioskPalette palette = KioskColors::of(this).palette;
    const Responsive r = Responsive::of(this);
    // Fixed sizes below are multiplied by s. With s = 1.5, the mark is 66 pixels and the headline
    // font 96.
    const qreal s = r.headingScale();
    const bool media = hasMedia();
    // Over a photo or video the text is white whatever the palette. A light palette with a video
    // still gets a white heading and 70 percent white secondary text.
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
    auto *mark = new GymMark(m_controller, 44 * s,
                             media ? std::optional<QColor>(withAlpha(Qt::white, 0.24)) : std::nullopt, onDark,
                             content);
    top->addWidget(mark);
    top->addSpacing(14);
    auto *name = new StyledLabel(a.gymName, StyledLabel::fixed(20 * s, 600, heading), content);
    name->setObjectName(QStringLiteral("attractGymName"));
    name->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    top->addWidget(name, 1);
    // The switches' touch margins overlap the space around them (on the
    // right they sit inside the page's margin: the frame comes 4 pixels in).
    const QMargins touch = SwitchFrame::touchMargins;
    // Subtracting the touch margins keeps the visible gap from the name to the theme switch's
    // frame at 14 pixels.
    top->addSpacing(14 - touch.left());
    top->addWidget(new ThemeSwitch(m_controller, onDark, content));
    // Between the two switches, the right margin of the first and the left margin of the second
    // both overlap the 10-pixel gap.
    top->addSpacing(10 - touch.right() - touch.left());
    top->addWidget(new LanguageSwitch(m_controller, onDark, content));
    column->addLayout(top);
    column->addStretch(1);

    // The headline block.
    auto *headline = new StyledLabel(
        a.tagline.isEmpty() ? t.get(QStringLiteral("choose_membership")) : a.tagline,
        [s, heading](const KioskTheme &theme) { return theme.displayLarge.withSize(64 * s).withColor(heading); },
        content);
    headline->setObjectName(QStringLiteral("attractHeadline"));
    headline->setWordWrap(true);
    auto *sub = new StyledLabel(t.get(QStringLiteral("choose_membership_sub")),
                                [s, secondary](const KioskTheme &) {
                                    TextStyle style = TextStyle::roboto(21 * s, 400, secondary);
                                    style.lineHeight = 1.4;
                                    return style;
                                },
                                content);
    sub->setObjectName(QStringLiteral("attractSub"));
    sub->setWordWrap(true);
    // In landscape the text blocks stop at 900 pixels wide; in portrait they fill the column.
    if (!r.portrait()) {
        headline->setMaximumWidth(900);
        sub->setMaximumWidth(900);
    }
    column->addWidget(headline);
    column->addSpacing(qRound(14 * s));
    column->addWidget(sub);
    column->addSpacing(qRound(36 * s));

    // The bottom row: the way in, or why there is none; then the status
    // texts, which move under the buttons on a narrow screen.
    auto *bottom = new WrappingRow(qRound(14 * s), qRound(14 * s), content);
    bottom->setObjectName(QStringLiteral("attractBottomRow"));
    // Only the ready state offers Start and My profile; every other state shows the out-of-service
    // card in their place.
    if (m_controller.serviceState() == ServiceState::ready) {
        BigButton::Look look;
        look.label = TextStyle::roboto(22 * s, 600, QColor());
        const QString label = a.welcomeText.isEmpty() ? t.get(QStringLiteral("start")) : a.welcomeText;
        auto *start = new BigButton(label);
        start->setIconName("arrow_forward");
        start->setObjectName(QStringLiteral("attractStart"));
        start->setMinimumSize(qRound(220 * s), qRound(76 * s));
        BigButton::Look startLook = look;
        // Over media, Start is drawn solid white with black text; on the palette it keeps its
        // usual look.
        if (media) {
            startLook.fill = QColor(Qt::white);
            startLook.text = QColor(Qt::black);
        }
        start->setLook(startLook);
        connect(start, &QPushButton::clicked, &m_controller, &KioskController::start);
        bottom->addControl(start);

        auto *profile = new BigButton(t.get(QStringLiteral("my_profile")));
        profile->setOutlined(true);
        profile->setIconName("person");
        profile->setObjectName(QStringLiteral("attractMyProfile"));
        profile->setMinimumSize(qRound(200 * s), qRound(76 * s));
        BigButton::Look profileLook = look;
        if (media) {
            profileLook.text = QColor(Qt::white);
            profileLook.outline = withAlpha(Qt::white, 0.7);
        }
        profile->setLook(profileLook);
        connect(profile, &QPushButton::clicked, &m_controller, &KioskController::openProfile);
        bottom->addControl(profile);
    } else {
        bottom->addControl(new OutOfServiceCard(m_controller, media, content));
    }
    if (m_controller.demo()) {
        auto *simulated = new StyledLabel(t.get(QStringLiteral("simulated")), StyledLabel::fixed(14, 400, secondary));
        simulated->setObjectName(QStringLiteral("attractSimulated"));
        bottom->addStatus(simulated);
    }
    if (!a.supportPhone.isEmpty()) {
        auto *help = new StyledLabel(t.call(QStringLiteral("need_help"), {{QStringLiteral("phone"), a.supportPhone}}),
                                     StyledLabel::fixed(15, 400, secondary));
        help->setObjectName(QStringLiteral("attractHelp"));
        bottom->addStatus(help, 20);
    }
    column->addWidget(bottom);
    // The content is created under an already visible holder, so it stays hidden until shown.
    content->show();
}

void AttractScreen::mousePressEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    // Only presses that no content took arrive here. Text and the gym mark
    // take no presses themselves but count as content, not as the corner.
    QWidget *hit = childAt(pos);
    // The content widget itself does not count as content, so its empty space is still a corner.
    // Anything inside it, such as a label or the gym mark, is content. A press at (30, 40) on
    // empty space counts as a tap; the same press over the mark goes on to start a sale.
    const bool onContent = hit && m_content && m_content != hit && m_content->isAncestorOf(hit);
    if (!onContent && QRect(0, 0, cornerSize, cornerSize).contains(pos)) {
        _corner();
        event->accept();
        return;
    }
    // Outside the corner, any free press starts a sale when ready; otherwise the press is taken
    // and nothing happens.
    if (m_controller.serviceState() == ServiceState::ready)
        m_controller.start();
    event->accept();
}

void AttractScreen::_corner()
{
    ++m_taps;
    // Each tap schedules a reset of the count cornerWindowMs after it, and that timer is kept in
    // m_tapTimer.
    m_tapTimer = m_scheduler.singleShot(cornerWindowMs, [this] { m_taps = 0; });
    // On the fifth counted tap the count and the pending reset are cleared before setup is opened,
    // so the next tap starts again from one.
    if (m_taps >= 5) {
        m_taps = 0;
        m_tapTimer.cancel();
        // Without a callback the taps are still counted and cleared, but nothing opens.
        if (m_onSetup)
            m_onSetup();
    }
}
