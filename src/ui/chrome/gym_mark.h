#pragma once

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QWidget>

#include <optional>

class KioskController;

// The gym's logo, or a monogram tile with the first letter of its name when
// Control sends no logo. The logo for dark backgrounds is used on dark pages
// and on photos when Control has one.
class GymMark : public QWidget {
    Q_OBJECT

public:
    // `color` fills the monogram tile instead of the primary colour (its
    // letter is then white); `onDark` says what the mark is drawn on, absent
    // meaning the page's own palette.
    GymMark(KioskController &controller, qreal size, std::optional<QColor> color = std::nullopt,
            std::optional<bool> onDark = std::nullopt, QWidget *parent = nullptr);

    // The first user-perceived character of `gymName`, upper-cased: an accent
    // or a flag made of several code points stays whole. An empty name gives
    // the default gym name's letter.
    static QString monogramOf(const QString &gymName);

    qreal markSize() const { return m_size; }
    // The letter shown on the tile; empty while a logo is shown.
    QString monogram() const { return m_logo.isNull() ? m_letter : QString(); }
    bool showsLogo() const { return !m_logo.isNull(); }

    QSize sizeHint() const override;

public Q_SLOTS:
    void sync();

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    bool onDarkBackground() const;
    void paintLogo(QPainter &painter) const;
    void paintMonogram(QPainter &painter) const;

    KioskController &m_controller;
    const qreal m_size;
    const std::optional<QColor> m_color;
    const std::optional<bool> m_onDark;

    QByteArray m_logoBytes;
    QImage m_logo;
    QString m_letter;
};
