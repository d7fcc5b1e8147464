#pragma once

// What an end-to-end run needs to use the real kiosk as a person would: the
// Control stand-in and the kiosk as real processes, their probe lines, the
// mouse and keyboard of the X display, and screenshots read back with OCR.
// Linux only: xdotool, ImageMagick's import and tesseract do the work.

#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <optional>

namespace e2e {

// Real processes on a shared machine: deadlines are generous on purpose.
inline constexpr int startDeadlineMs = 60'000;
inline constexpr int stepDeadlineMs = 30'000;

// One line of the kiosk's probe.
struct Probe {
    QJsonObject json;

    QString page() const { return json.value(u"page").toString(); }
    QString step() const { return json.value(u"step").toString(); }
    QString service() const { return json.value(u"service").toString(); }
    // The page has faded in: a picture shows what the line says.
    bool settled() const { return json.value(u"settled").toBool(); }
    QJsonObject order() const { return json.value(u"order").toObject(); }
    QString orderId() const { return order().value(u"id").toString(); }
    QString orderState() const { return order().value(u"state").toString(); }
    QString paymentState() const { return order().value(u"payment").toString(); }
    QString receipt() const { return order().value(u"receipt").toString(); }
    // The first control called `name`, or with `numbered` the first called
    // `name` followed by a number (one of a list: "durationChip7"); empty
    // when there is none.
    QJsonObject control(const QString &name, bool numbered = false) const;
    static QRect rectOf(const QJsonObject &control);
};

// A child process that cannot outlive the test: it is killed when this goes
// out of scope (a failed check returns early) and, through the kernel, when
// the test program itself dies.
class Child {
public:
    Child(QString name, QString logPath);
    ~Child();
    Child(const Child &) = delete;
    Child &operator=(const Child &) = delete;

    void start(const QString &program, const QStringList &args, const QProcessEnvironment &env);
    // Kills with SIGKILL and waits for the end.
    void kill();
    bool running() const { return m_process && m_process->state() != QProcess::NotRunning; }
    QProcess *process() const { return m_process.get(); }

    // Called for every complete line the child writes (both streams).
    std::function<void(const QByteArray &)> onLine;

private:
    void drain(QProcess::ProcessChannel channel);

    QString m_name;
    QString m_logPath;
    std::unique_ptr<QProcess> m_process;
    QByteArray m_partial[2];
};

// Waits on the event loop until `done` or the deadline; false on the deadline.
bool waitUntil(const std::function<bool()> &done, int deadlineMs);

// The Control stand-in: its own port, token and state file.
class ControlStub {
public:
    ControlStub(QString program, QString folder, QString token);

    // Starts on `port` (0: any free one) and waits for its ready line.
    bool start(int port = 0);
    void kill() { m_child.kill(); }
    int port() const { return m_port; }
    QString url() const { return QStringLiteral("http://127.0.0.1:%1/").arg(m_port); }
    QString token() const { return m_token; }

    // The admin calls; each waits for its answer. Empty on failure, with the
    // reason in lastError().
    std::optional<QJsonObject> setFaults(const QJsonObject &faults);
    bool presentCard();
    std::optional<QJsonObject> stats();
    QString lastError() const { return m_lastError; }

private:
    std::optional<QByteArray> call(const QByteArray &verb, const QString &path, const QByteArray &body);

    QString m_program;
    QString m_folder;
    QString m_token;
    int m_port = 0;
    Child m_child;
    QString m_lastError;
};

// The real kiosk program with its own settings folder, talking to `stub`.
class Kiosk {
public:
    Kiosk(QString program, QString folder);

    // Writes the settings file a set-up kiosk has (Control address and
    // token; the token stays in the file because this kiosk finds no
    // credential store).
    bool writeSettings(const QString &controlUrl, const QString &token);
    bool start();
    void kill() { m_child.kill(); }
    bool running() const { return m_child.running(); }

    const QList<Probe> &lines() const { return m_lines; }
    // The newest line, if any.
    std::optional<Probe> latest() const;
    // Waits for the first line from index `from` on that satisfies `test`;
    // `from` < 0 means "the newest line too", so a state already reached
    // counts.
    std::optional<Probe> waitFor(const std::function<bool(const Probe &)> &test, int deadlineMs,
                                 qsizetype from = -1);
    qsizetype mark() const { return m_lines.size(); }
    QString logPath() const { return m_logPath; }

private:
    QString m_program;
    QString m_folder;
    QString m_logPath;
    Child m_child;
    QList<Probe> m_lines;
    int m_starts = 0;
};

// The X display: pointer, keys and the picture on it.
class Display {
public:
    explicit Display(QString outputFolder);

    bool clickAt(QPoint point);
    bool click(const QJsonObject &control);
    // A keyboard-wedge card reader: fast key events, then Enter.
    bool cardRead(const QString &digits);
    // A picture of the whole screen saved as <name>.png in the output folder.
    QString screenshot(const QString &name);
    // The text tesseract reads inside `rect` of the picture at `path`.
    QString readText(const QString &path, QRect rect);
    QString outputFolder() const { return m_output; }
    QString lastError() const { return m_lastError; }

private:
    bool run(const QString &program, const QStringList &args, QByteArray *out = nullptr);
    QString m_output;
    QString m_lastError;
    int m_crops = 0;
};

// Lower case letters and digits only: what survives OCR of a text reliably.
QString ocrNormal(const QString &text);
// Whether `expected` appears in `ocr`, allowing one misread character in
// eight (at least one), after both are normalised.
bool ocrContains(const QString &ocr, const QString &expected, bool exact = false);

} // namespace e2e
