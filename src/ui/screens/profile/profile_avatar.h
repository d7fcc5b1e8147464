#pragma once

#include "ui/media/network_image_loader.h"

#include <QImage>
#include <QWidget>

#include <chrono>

// A member's face on the profile page: a circle with the photo from their
// profile, or their initials on the primary colour while there is none, while
// it loads and when it cannot be loaded. Loading never holds the page up.
class ProfileAvatar : public QWidget {
    Q_OBJECT

public:
    // A photo that has not arrived by then is not waited for.
    static constexpr std::chrono::milliseconds photoDeadline{10000};

    ProfileAvatar(int side, QWidget *parent = nullptr);

    void setName(const QString &name);
    QString initials() const { return m_initials; }
    // Fetches the photo at `url` with `headers`; the initials stay on any
    // failure.
    void loadPhoto(const QString &url, const QMap<QString, QString> &headers);
    bool showsPhoto() const { return !m_photo.isNull(); }

    QSize sizeHint() const override { return {m_side, m_side}; }

signals:
    // A photo arrived, or loading one ended without it.
    void photoSettled();

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QCoro::Task<void> fetch(QString url, QMap<QString, QString> headers);

    int m_side;
    QString m_initials;
    QImage m_photo;
    NetworkImageLoader m_loader;
};
