#pragma once

#include <QProcess>
#include <QString>

#include <optional>
#include <pwd.h>
#include <sys/types.h>
#include <unistd.h>

namespace kelvane::test {

struct UserIds
{
    uid_t uid = 0;
    gid_t gid = 0;
};

// A real user of the system for tests of ownership, made with useradd when it is not there yet (only root
// may). Empty when there is none.
inline std::optional<UserIds> systemUser(const QString& name)
{
    const QByteArray login = name.toLocal8Bit();
    if (!::getpwnam(login.constData()) && ::geteuid() == 0)
        QProcess::execute(QStringLiteral("useradd"),
                          {QStringLiteral("--system"), QStringLiteral("--user-group"),
                           QStringLiteral("--no-create-home"), QStringLiteral("--shell"),
                           QStringLiteral("/usr/sbin/nologin"), name});
    const passwd* entry = ::getpwnam(login.constData());
    if (!entry)
        return std::nullopt;
    return UserIds{entry->pw_uid, entry->pw_gid};
}

// While it lives, the process acts as another user (its effective ids): root's rights are gone until it
// goes. Only root may.
class ActingAs
{
public:
    explicit ActingAs(const UserIds& user)
    {
        m_acting = ::setegid(user.gid) == 0 && ::seteuid(user.uid) == 0;
    }
    ~ActingAs()
    {
        if (::seteuid(0) == 0)
            ::setegid(0);
    }
    ActingAs(const ActingAs&) = delete;
    ActingAs& operator=(const ActingAs&) = delete;

    bool acting() const { return m_acting; }

private:
    bool m_acting = false;
};

} // namespace kelvane::test
