#ifndef ORKNET_TESTS_UNIT_WORKERS_SCOPED_ENV_H
#define ORKNET_TESTS_UNIT_WORKERS_SCOPED_ENV_H

#include <QByteArray>
#include <QtGlobal>

/** Sets an environment variable (or, with @p set false, unsets it) for one
 *  scope, and puts the old state back at its end. */
class ScopedEnv
{
public:
    ScopedEnv(const char *name, const QByteArray &value, bool set = true)
        : m_name(name), m_had(qEnvironmentVariableIsSet(name)), m_old(qgetenv(name))
    {
        if (set)
            qputenv(name, value);
        else
            qunsetenv(name);
    }
    ~ScopedEnv()
    {
        if (m_had)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }
    ScopedEnv(const ScopedEnv &) = delete;
    ScopedEnv &operator=(const ScopedEnv &) = delete;

private:
    const char *m_name;
    bool m_had;
    QByteArray m_old;
};

#endif
