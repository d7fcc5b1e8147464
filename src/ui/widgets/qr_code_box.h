#pragma once

#include <QImage>
#include <QString>
#include <QWidget>

// A QR code on a white tile with rounded corners, for a phone to read off
// the screen: black modules on white whatever the palette, so that a dark
// theme never hands the camera an inverted code. The code fills `codeSide`
// exactly, with `padding` of white around it as its quiet zone.
class QrCodeBox : public QWidget {
    Q_OBJECT

public:
    static constexpr int codeSide = 150;
    static constexpr int padding = 10;
    static constexpr qreal radius = 12;

    explicit QrCodeBox(QWidget *parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString &text);
    // False when the text is too long for any QR code; the tile stays blank.
    bool hasCode() const { return !m_modules.isNull(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_text;
    // One pixel per module, no quiet zone: scaled without smoothing, so
    // every module stays a sharp square.
    QImage m_modules;
};
