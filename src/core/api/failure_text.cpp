/*
 * Turns a stored exception back into words or a short kind by rethrowing it and catching it by
 * type. The first matching handler wins, so the order of the catch clauses decides the result.
 */
#include "core/api/failure_text.h"

#include "core/api/control_errors.h"
#include "core/api/json_read.h"
#include "core/api/profile.h"

QString failureText(std::exception_ptr failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const ControlException &e) {
        return e.message();
    } catch (const TransportError &e) {
        return e.message();
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        // Reached only by exceptions not derived from std::exception.
        return QStringLiteral("unknown failure");
    }
}

QString failureKind(std::exception_ptr failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const ControlException &) {
        return QStringLiteral("control");
    } catch (const ProfileRejected &) {
        return QStringLiteral("rejected");
    } catch (const TransportError &e) {
        // Transport failures split into timeouts and everything else.
        return e.isTimeout() ? QStringLiteral("timeout") : QStringLiteral("network");
    } catch (const JsonTypeError &) {
        return QStringLiteral("format");
    } catch (...) {
        return QStringLiteral("other");
    }
}
