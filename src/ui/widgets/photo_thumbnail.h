#pragma once

#include <QImage>
#include <QWidget>

// A small picture of a person in a square with rounded corners, cut to fill
// it (the longer side is trimmed equally on both ends, never squeezed).
class PhotoThumbnail : public QWidget {
    Q_OBJECT

public:
    PhotoThumbnail(int side, qreal radius, QWidget *parent = nullptr);

    // Reads the picture from the standard base64 text of its file. Text that
    // is not base64 of a picture leaves the thumbnail empty: false.
    bool setBase64Picture(const QString &base64);
    // The picture as drawn: a square, scaled down for the screen.
    QImage picture() const { return m_picture; }
    bool isEmpty() const { return m_picture.isNull(); }

    QSize sizeHint() const override { return {m_side, m_side}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_side;
    qreal m_radius;
    QImage m_picture;
};
