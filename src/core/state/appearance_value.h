#pragma once

#include "core/api/appearance.h"

#include <QObject>

// The styled appearance as an observable value: the shell rebuilds the theme
// when it changes, independently of the controller's own notifications.
class AppearanceValue : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    const Appearance &value() const { return m_value; }
    // Tells observers only when the new value differs from the held one.
    void setValue(const Appearance &value)
    {
        if (value == m_value)
            return;
        m_value = value;
        Q_EMIT changed(m_value);
    }

Q_SIGNALS:
    void changed(const Appearance &value);

private:
    Appearance m_value;
};
