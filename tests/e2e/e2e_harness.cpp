/*
 * Runs the real programs of an end-to-end test and drives them. Child wraps a QProcess, splits
 * stdout and stderr into whole lines, appends each line to a log and hands it to onLine.
 * ControlStub and Kiosk each own a Child and install an onLine handler: the stub's handler waits
 * for its listening line, and the kiosk's handler turns probe lines into Probe records. waitUntil
 * pumps the event loop, because those line handlers only run while events are processed. Display
 * runs xdotool, import and tesseract as short child processes, and ocrContains compares OCR text
 * with a tolerance for misread characters.
 */
#include "e2e_harness.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTimer>

#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>

namespace e2e {

namespace {

// Transfer timeout for each admin request; call() waits up to twice this for the reply to finish.
constexpr int httpDeadlineMs = 10'000;
// Limit for each xdotool, import or tesseract run in Display::run.
constexpr int toolDeadlineMs = 30'000;
// Kiosk output lines that start with this prefix carry a probe JSON object; all other lines are
// only logged.
const QByteArray probePrefix = "korvane.probe: ";

} // namespace

// Probe ----------------------------------------------------------------------

QJsonObject Probe::control(const QString &name, bool numbered) const
{
    // Scans in list order, and the first match wins. With numbered and name "durationChip",
    // "durationChip7" matches, but "durationChip" itself and "durationChipX" do not. Without
    // numbered, only the exact name matches.
    for (const QJsonValue &v : json.value(u"controls").toArray()) {
        const QString n = v.toObject().value(u"name").toString();
        if (n == name && !numbered)
            return v.toObject();
        if (numbered && n.size() > name.size() && n.startsWith(name)
            && std::all_of(n.cbegin() + name.size(), n.cend(), [](QChar c) { return c.isDigit(); }))
            return v.toObject();
    }
    // An empty object means the control is not on screen; Display::click reports exactly that
    // case.
    return {};
}

// Missing keys read as 0, so an unknown control gives an empty rectangle at the origin.
QRect Probe::rectOf(const QJsonObject &control)
{
    return QRect(control.value(u"x").toInt(), control.value(u"y").toInt(), control.value(u"w").toInt(),
                 control.value(u"h").toInt());
}

// Child ----------------------------------------------------------------------

Child::Child(QString name, QString logPath) : m_name(std::move(name)), m_logPath(std::move(logPath)) {}

Child::~Child()
{
    // Killing here means an early return from a failed check cannot leave the process running.
    kill();
}

void Child::start(const QString &program, const QStringList &args, const QProcessEnvironment &env)
{
    // Any earlier process is killed and the leftover half-lines are dropped, so a restart never
    // joins old fragments to the new output.
    kill();
    m_partial[0].clear();
    m_partial[1].clear();
    m_process = std::make_unique<QProcess>();
    m_process->setProgram(program);
    m_process->setArguments(args);
    m_process->setProcessEnvironment(env);
    // Should the test program be killed (a time-out, a crash), its children
    // go with it instead of holding ports and displays.
    m_process->setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
    // The process is the context object, so these connections go with it when m_process is reset.
    QObject::connect(m_process.get(), &QProcess::readyReadStandardOutput, m_process.get(),
                     [this] { drain(QProcess::StandardOutput); });
    QObject::connect(m_process.get(), &QProcess::readyReadStandardError, m_process.get(),
                     [this] { drain(QProcess::StandardError); });
    // The log is opened in append mode, so a restart adds a start marker below the earlier output
    // instead of replacing it.
    QFile log(m_logPath);
    if (log.open(QIODevice::Append))
        log.write(QByteArray("=== start ") + program.toUtf8() + ' ' + args.join(u' ').toUtf8() + '\n');
    m_process->start();
}

void Child::drain(QProcess::ProcessChannel channel)
{
    // readAll() reads the current read channel, so it must be switched first. Each stream keeps
    // its own partial buffer (0 stdout, 1 stderr), so interleaved output never mixes fragments.
    m_process->setReadChannel(channel);
    QByteArray &partial = m_partial[channel == QProcess::StandardError ? 1 : 0];
    partial += m_process->readAll();
    QFile log(m_logPath);
    const bool logging = log.open(QIODevice::Append);
    qsizetype end;
    // Example: a buffer of "ab\ncd" emits "ab" and keeps "cd" until a newline arrives. A last
    // fragment with no newline is never emitted.
    while ((end = partial.indexOf('\n')) >= 0) {
        const QByteArray line = partial.left(end);
        partial.remove(0, end + 1);
        if (logging)
            log.write(line + '\n');
        if (onLine)
            onLine(line);
    }
}

// Waits up to 10 s for the process to end. It then disconnects, so no drain call can reach a
// QProcess that is being destroyed.
void Child::kill()
{
    if (!m_process)
        return;
    if (m_process->state() != QProcess::NotRunning) {
        m_process->kill();
        m_process->waitForFinished(10'000);
    }
    m_process->disconnect();
    m_process.reset();
}

// Each round processes events for up to 20 ms, then sleeps 5 ms only if still not done, which
// keeps the loop from spinning. The deadline is checked between rounds, so a wait can overrun it
// by about one round.
bool waitUntil(const std::function<bool()> &done, int deadlineMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > deadlineMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        if (!done())
            ::usleep(5'000);
    }
    return true;
}

// ControlStub ----------------------------------------------------------------

ControlStub::ControlStub(QString program, QString folder, QString token)
    : m_program(std::move(program)), m_folder(std::move(folder)), m_token(std::move(token)),
      m_child(QStringLiteral("stub"), m_folder + QStringLiteral("/stub.log"))
{
}

bool ControlStub::start(int port)
{
    static const QRegularExpression ready(
        QStringLiteral(R"(^korvane-control-stub: listening on http://127\.0\.0\.1:(\d+)/$)"));
    int seen = 0;
    // seen lives on this stack frame. onLine is cleared right after the wait so that no later line
    // writes to it once start() has returned.
    m_child.onLine = [&seen](const QByteArray &line) {
        const auto match = ready.match(QString::fromUtf8(line).trimmed());
        if (match.hasMatch())
            seen = match.captured(1).toInt();
    };
    m_child.start(m_program,
                  {QStringLiteral("--port"), QString::number(port), QStringLiteral("--token"), m_token,
                   QStringLiteral("--state"), m_folder + QStringLiteral("/control-state.json")},
                  QProcessEnvironment::systemEnvironment());
    // The wait also ends early if the stub exits. Either way, up is true only if a port was seen.
    const bool up = waitUntil([&] { return seen > 0 || !m_child.running(); }, startDeadlineMs) && seen > 0;
    m_child.onLine = nullptr;
    if (!up) {
        m_lastError = QStringLiteral("the stub did not say it was listening (see %1/stub.log)").arg(m_folder);
        m_child.kill();
        return false;
    }
    m_port = seen;
    return true;
}

std::optional<QByteArray> ControlStub::call(const QByteArray &verb, const QString &path, const QByteArray &body)
{
    // One manager per call; the reply is deleted below, before the manager leaves scope.
    QNetworkAccessManager network;
    QNetworkRequest request(QUrl(url() + path));
    request.setRawHeader("Authorization", "Bearer " + m_token.toUtf8());
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    request.setTransferTimeout(httpDeadlineMs);
    QNetworkReply *reply = network.sendCustomRequest(request, verb, body);
    // The result is ignored here, because isFinished() is checked again in ok below.
    waitUntil([&] { return reply->isFinished(); }, httpDeadlineMs * 2);
    const QByteArray answer = reply->readAll();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // A call succeeds only if the reply finished, with no network error and a 2xx status. For
    // example, 204 / 100 == 2 passes and 404 fails; a reply with no status reads as 0.
    const bool ok = reply->isFinished() && reply->error() == QNetworkReply::NoError && status / 100 == 2;
    if (!ok)
        m_lastError = QStringLiteral("%1 %2: %3 %4 %5")
                          .arg(QString::fromLatin1(verb), path, QString::number(status), reply->errorString(),
                               QString::fromUtf8(answer));
    // Abort stops a request still running after the wait, before the reply is deleted.
    reply->abort();
    delete reply;
    if (!ok)
        return std::nullopt;
    return answer;
}

std::optional<QJsonObject> ControlStub::setFaults(const QJsonObject &faults)
{
    const auto answer = call("POST", QStringLiteral("_admin/faults"), QJsonDocument(faults).toJson());
    if (!answer)
        return std::nullopt;
    // An answer that is not a JSON object gives an empty object, not nullopt.
    return QJsonDocument::fromJson(*answer).object();
}

bool ControlStub::presentCard()
{
    // The admin call only needs a JSON body; "{}" is sent.
    return call("POST", QStringLiteral("_admin/present-card"), "{}").has_value();
}

std::optional<QJsonObject> ControlStub::stats()
{
    const auto answer = call("GET", QStringLiteral("_admin/stats"), {});
    if (!answer)
        return std::nullopt;
    return QJsonDocument::fromJson(*answer).object();
}

// Kiosk ----------------------------------------------------------------------

Kiosk::Kiosk(QString program, QString folder)
    : m_program(std::move(program)), m_folder(std::move(folder)),
      m_logPath(m_folder + QStringLiteral("/kiosk.log")), m_child(QStringLiteral("kiosk"), m_logPath)
{
    // Only prefixed lines are parsed; malformed JSON and non-objects are dropped silently. start()
    // never clears m_lines, so indexes from mark() stay valid across restarts.
    m_child.onLine = [this](const QByteArray &line) {
        if (!line.startsWith(probePrefix))
            return;
        QJsonParseError error;
        const QJsonDocument doc = QJsonDocument::fromJson(line.mid(probePrefix.size()), &error);
        if (error.error == QJsonParseError::NoError && doc.isObject())
            m_lines.append(Probe{doc.object()});
    };
}

bool Kiosk::writeSettings(const QString &controlUrl, const QString &token)
{
    // start() points XDG_CONFIG_HOME at <folder>/config, which makes this the file the kiosk
    // reads. QSaveFile replaces it only on commit().
    QDir(m_folder).mkpath(QStringLiteral("config/Korvane"));
    QSaveFile file(m_folder + QStringLiteral("/config/Korvane/Kiosk.conf"));
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write("[General]\n");
    file.write("control_url=" + controlUrl.toUtf8() + "\n");
    file.write("token=" + token.toUtf8() + "\n");
    file.write("demo=false\npreview=false\nsetup_done=true\n");
    return file.commit();
}

bool Kiosk::start()
{
    QDir(m_folder).mkpath(QStringLiteral("home"));
    QDir(m_folder).mkpath(QStringLiteral("cache"));
    QDir(m_folder).mkpath(QStringLiteral("run"));
    // The runtime folder is readable, writable and searchable by its owner only.
    QFile::setPermissions(m_folder + QStringLiteral("/run"), QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                                 | QFileDevice::ExeOwner);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), m_folder + QStringLiteral("/home"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_folder + QStringLiteral("/config"));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), m_folder + QStringLiteral("/cache"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_folder + QStringLiteral("/run"));
    // No credential store, as on a kiosk PC without one: the token stays in
    // the settings file. A bus address that leads nowhere keeps D-Bus from
    // starting a session of its own on the display.
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
               QStringLiteral("unix:path=") + m_folder + QStringLiteral("/run/no-bus"));
    // Turns on the probe logging category so probe lines appear on the output. Removing
    // QT_MESSAGE_PATTERN keeps extra text from being put before the prefix.
    env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("korvane.probe.info=true"));
    // Draws on the X display that xdotool and import use, with software OpenGL.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("LIBGL_ALWAYS_SOFTWARE"), QStringLiteral("1"));
    env.remove(QStringLiteral("QT_MESSAGE_PATTERN"));
    m_child.start(m_program, {}, env);
    ++m_starts;
    // This only shows that the program was launched, not that its first page is up; callers wait
    // for probe lines for that.
    return m_child.process()->waitForStarted(startDeadlineMs);
}

std::optional<Probe> Kiosk::latest() const
{
    if (m_lines.isEmpty())
        return std::nullopt;
    return m_lines.last();
}

std::optional<Probe> Kiosk::waitFor(const std::function<bool(const Probe &)> &test, int deadlineMs,
                                    qsizetype from)
{
    // A negative from starts at the newest existing line, or at 0 if there are none: with 5 lines,
    // next = 4. next persists across polls, so each line is tested only once.
    qsizetype next = from < 0 ? std::max<qsizetype>(0, m_lines.size() - 1) : from;
    std::optional<Probe> found;
    waitUntil(
        [&] {
            for (; next < m_lines.size(); ++next) {
                if (test(m_lines[next])) {
                    found = m_lines[next];
                    return true;
                }
            }
            // A kiosk that has exited ends the wait; found stays empty then, and also on the
            // deadline.
            return !m_child.running();
        },
        deadlineMs);
    return found;
}

// Display --------------------------------------------------------------------

Display::Display(QString outputFolder) : m_output(std::move(outputFolder)) {}

bool Display::run(const QString &program, const QStringList &args, QByteArray *out)
{
    QProcess process;
    // As in Child::start, the tool is killed if the test program dies.
    process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
    process.start(program, args);
    const bool finished = process.waitForFinished(toolDeadlineMs);
    // A tool that overran is killed and reaped before its output is read.
    if (!finished) {
        process.kill();
        process.waitForFinished();
    }
    if (out)
        *out = process.readAllStandardOutput();
    // Success needs a finish within the deadline, a normal exit and code 0. stdout is still handed
    // out on failure.
    const bool ok = finished && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    if (!ok)
        m_lastError = program + u' ' + args.join(u' ') + QStringLiteral(": ")
                      + QString::fromUtf8(process.readAllStandardError());
    return ok;
}

bool Display::clickAt(QPoint point)
{
    // --sync waits until the pointer has arrived before clicking button 1.
    return run(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QStringLiteral("--sync"),
                                           QString::number(point.x()), QString::number(point.y()),
                                           QStringLiteral("click"), QStringLiteral("1")});
}

bool Display::click(const QJsonObject &control)
{
    // An empty object is what Probe::control returns when no control matches.
    if (control.isEmpty()) {
        m_lastError = QStringLiteral("no such control on screen");
        return false;
    }
    return clickAt(Probe::rectOf(control).center());
}

bool Display::cardRead(const QString &digits)
{
    // Enter is sent only if the typing succeeded, with 5 ms between keys.
    return run(QStringLiteral("xdotool"), {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("5"), digits})
           && run(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Return")});
}

QString Display::screenshot(const QString &name)
{
    const QString path = m_output + u'/' + name + QStringLiteral(".png");
    // Returns an empty path when import fails; the reason is in lastError().
    if (!run(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), path}))
        return {};
    return path;
}

QString Display::readText(const QString &path, QRect rect)
{
    const QImage shot(path);
    if (shot.isNull()) {
        m_lastError = QStringLiteral("cannot read ") + path;
        return {};
    }
    // A margin around the control and a larger scale: tesseract reads
    // screen-sized glyphs poorly.
    const QRect area = rect.adjusted(-12, -8, 12, 8) & shot.rect();
    const QImage crop = shot.copy(area).scaled(area.size() * 3, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const QString cropPath = m_output + QStringLiteral("/ocr-%1.png").arg(++m_crops);
    crop.save(cropPath);
    QByteArray text;
    if (!run(QStringLiteral("tesseract"), {cropPath, QStringLiteral("stdout"), QStringLiteral("--psm"),
                                           QStringLiteral("6"), QStringLiteral("-l"), QStringLiteral("eng")},
             &text))
        return {};
    // simplified() collapses line breaks and runs of spaces into single spaces.
    return QString::fromUtf8(text).simplified();
}

// OCR comparison -------------------------------------------------------------

QString ocrNormal(const QString &text)
{
    // Keeps only ASCII a to z and 0 to 9 after lowering the case: "Total: 12,50" becomes
    // "total1250".
    QString out;
    for (const QChar c : text.toLower())
        if ((c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9'))
            out += c;
    return out;
}

bool ocrContains(const QString &ocr, const QString &expected, bool exact)
{
    const QString hay = ocrNormal(ocr);
    const QString needle = ocrNormal(expected);
    // An empty needle never matches, so an expected text that normalises to nothing fails.
    if (needle.isEmpty())
        return false;
    if (exact)
        return hay.contains(needle);
    // The least edit distance between the needle and any stretch of the hay
    // (Sellers): a stray or misread glyph does not fail the check.
    const qsizetype n = needle.size();
    // Row i starts at i, the cost of matching the first i needle characters against nothing.
    // current[0] is 0 in every column, so a match may begin anywhere in the hay. best starts at n,
    // the cost of deleting the whole needle.
    QList<qsizetype> previous(n + 1), current(n + 1);
    for (qsizetype i = 0; i <= n; ++i)
        previous[i] = i;
    qsizetype best = previous[n];
    for (const QChar h : hay) {
        current[0] = 0;
        for (qsizetype i = 1; i <= n; ++i) {
            const qsizetype substitute = previous[i - 1] + (needle[i - 1] == h ? 0 : 1);
            current[i] = std::min({substitute, previous[i] + 1, current[i - 1] + 1});
        }
        best = std::min(best, current[n]);
        std::swap(previous, current);
    }
    // Allowed errors are n/8, but at least 1: 7 characters allow 1, 16 allow 2 and 24 allow 3.
    // "total" against "tota1" costs 1 and passes.
    return best <= std::max<qsizetype>(1, n / 8);
}

} // namespace e2e
