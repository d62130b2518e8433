/*
 * Keeps a stack of procedure scopes and decides which scope's handler acts on a failing statement.
 * attempt runs a body and sends a RunTimeError to the innermost scope that is not NameOnly. With
 * no such scope, or an IgnoreAll one, the statement is logged as skipped. Otherwise the operator's
 * choice retries the body, continues through onContinued, or throws a GiveUp tagged with that
 * scope. failureSite records that decision point for a statement sent later, and giveUpAt replays
 * it at that point. Scopes must end in the reverse order they began, since each destructor pops
 * the last entry.
 */
#include "services/errorhandling.h"
#include "services/log.h"
#include "services/operator.h"

#include <iterator>

ErrorHandling::Scope::Scope(ErrorHandling &errors, const QString &procedure, Mode mode) : m_errors(errors)
{
    // The serial counts every scope ever made, so a later scope built at a freed scope's address
    // gets a different serial and giveUpAt can tell the two apart.
    m_errors.m_scopes.push_back({this, procedure, mode, ++m_errors.m_scopesMade});
}

ErrorHandling::Scope::~Scope()
{
    // Pops whatever entry is last, which is this scope as long as scopes end in the reverse order
    // they began.
    m_errors.m_scopes.pop_back();
}

std::vector<ErrorHandling::Entry>::const_reverse_iterator ErrorHandling::innermostHandler() const
{
    // Scopes that only lend their name leave the decision to the one around them.
    auto handler = m_scopes.rbegin();
    while (handler != m_scopes.rend() && handler->mode == Mode::NameOnly)
        ++handler;
    return handler;
}

QString ErrorHandling::currentProcedure() const
{
    return m_scopes.empty() ? QString() : m_scopes.back().procedure;
}

bool ErrorHandling::mayGoOnAfterFailure() const
{
    const auto handler = innermostHandler();
    if (handler == m_scopes.rend() || handler->mode == Mode::IgnoreAll)
        return true; // the statement is skipped and the work goes on
    // For example, with scopes run (Handle), step (NameOnly), sale (Handle), the handler is sale
    // and run lies outside it, so the answer is true. With only run and step the loop finds
    // nothing, and the answer rests on whether an operator is set and interactive.
    for (auto outer = std::next(handler); outer != m_scopes.rend(); ++outer) {
        if (outer->mode != Mode::NameOnly)
            return true; // a procedure's own handler: its caller goes on after it
    }
    return m_operator && m_operator->isInteractive();
}

void ErrorHandling::endedByGiveUp(const Scope &scope, const RunError &error)
{
    auto own = m_scopes.rbegin();
    while (own != m_scopes.rend() && own->scope != &scope)
        ++own;
    if (own == m_scopes.rend() || !onEndedEarly)
        return;
    // Only a deciding handler around the ending scope makes this an early end. A give-up at the
    // outermost handler tells onEndedEarly nothing.
    for (auto outer = std::next(own); outer != m_scopes.rend(); ++outer) {
        if (outer->mode != Mode::NameOnly) {
            onEndedEarly(error);
            return;
        }
    }
}

ReportChoice ErrorHandling::ReportError(const RunError &error, const QString &procedureName)
{
    RunError named = error;
    named.procedure = procedureName;
    m_log.error(named.text());
    // With no operator set, every error is given up on (ChoiceAbort).
    const ReportChoice choice = m_operator ? m_operator->chooseOnError(named) : ChoiceAbort;
    if (choice == ChoiceRetry)
        m_log.info(QStringLiteral("El operador reintenta la sentencia."));
    else if (choice == ChoiceIgnore)
        m_log.info(QStringLiteral("El operador continúa con la sentencia siguiente."));
    else
        m_log.info(QStringLiteral("El operador abandona %1.").arg(procedureName));
    return choice;
}

bool ErrorHandling::attempt(const std::function<void()> &body)
{
    for (;;) {
        try {
            body();
            return true;
        } catch (RunTimeError &failure) {
            RunError error = failure.error();
            // The error's own record wins, and the current record only fills an empty one.
            if (error.record.isEmpty())
                error.record = m_record;
            // Steps without a handler of their own lend their name to the message.
            const QString named = currentProcedure();
            const auto handler = innermostHandler();
            if (handler == m_scopes.rend() || handler->mode == Mode::IgnoreAll) {
                // Start-up and the ignored regions skip the failing statement.
                skippedAt(failureSite(), error);
                return false;
            }
            // Messages use the innermost scope's name, even a NameOnly one, and fall back to the
            // deciding handler's name only when that name is empty.
            const ReportChoice choice = ReportError(error, named.isEmpty() ? handler->procedure : named);
            // Retry runs the whole body again from its start, not just the failing statement.
            if (choice == ChoiceRetry)
                continue;
            if (choice == ChoiceIgnore) {
                error.procedure = named.isEmpty() ? handler->procedure : named;
                if (onContinued)
                    onContinued(error);
                return false;
            }
            error.procedure = named;
            // The GiveUp carries the deciding scope's pointer, so only that scope's run() catches
            // it and every other scope rethrows it.
            throw GiveUp{error, handler->scope};
        }
    }
}

ErrorHandling::FailureSite ErrorHandling::failureSite() const
{
    FailureSite site;
    site.record = m_record;
    site.procedure = currentProcedure();
    const auto handler = innermostHandler();
    if (handler != m_scopes.rend()) {
        site.handler = handler->scope;
        site.handlerSerial = handler->serial;
        site.handlerProcedure = handler->procedure;
    }
    return site;
}

void ErrorHandling::giveUpAt(const FailureSite &site, RunError error)
{
    if (error.record.isEmpty())
        error.record = site.record;
    bool handlerOpen = false;
    // A pointer match alone could hit a newer scope at a reused address, so the serial must match
    // too.
    for (const Entry &e : m_scopes)
        handlerOpen = handlerOpen || (e.scope == site.handler && e.serial == site.handlerSerial);
    // A null handler means the site was taken outside every deciding scope. Either way the error
    // is raised as a plain RunTimeError for whoever is now around the call.
    if (!handlerOpen || site.handler == nullptr)
        throw RunTimeError(error);
    // The choice cannot go on past the failure here: the statement's
    // transaction is spoilt, as at its own call, where the run gives up.
    ReportError(error, site.procedure.isEmpty() ? site.handlerProcedure : site.procedure);
    error.procedure = site.procedure;
    throw GiveUp{error, site.handler};
}

void ErrorHandling::skippedAt(const FailureSite &site, RunError error)
{
    if (error.record.isEmpty())
        error.record = site.record;
    error.procedure = site.procedure;
    m_log.warning(QStringLiteral("Se omite: ") + error.text());
}
