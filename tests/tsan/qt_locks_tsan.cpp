// Makes Qt's mutexes visible to ThreadSanitizer (the tsan build only).
//
// QMutex of Qt 5.15 is a futex inside the uninstrumented libQt5Core: the race
// detector sees neither its lock nor its unlock, so every field a QMutex
// guards would look unprotected. QMutex::lock, tryLock and unlock (and the
// destructor) are out of line, however, so this library defines them itself,
// tells the detector what happens (the __tsan_mutex_* annotations, the same
// ones a lock type the detector knows uses) and calls Qt's own function,
// found with dlsym(RTLD_NEXT). Every executable and shared library of the
// tsan build links this library ahead of Qt, so the dynamic linker binds all
// calls from outside libQt5Core here; calls inside libQt5Core (bound to
// itself at build time) stay invisible, which is why QWaitCondition::wait,
// which unlocks and locks its mutex inside Qt, is wrapped as well.
//
// The library's own code is unchanged: QMutexLocker and std::unique_lock
// both call the out-of-line QMutex functions.
//
// QThread::wait() is the same case: it learns that the thread has finished
// through Qt's own state, so what the thread did would look unordered with
// what the waiter does after wait() (the library's search threads). A thread
// started through QThread::start() here announces its end from its finished()
// signal (emitted on the thread itself, before wait() can return), and a
// wait() that saw the end takes it over.

#include <QDeadlineTimer>
#include <QMutex>
#include <QThread>
#include <QVariant>
#include <QWaitCondition>

#include <dlfcn.h>
#include <sanitizer/tsan_interface.h>

#include <cstdio>
#include <cstdlib>

namespace {

// Qt's own definition of NAME (the next one in the lookup order after this
// library). Looked up once per function, on its first call.
template<typename Function>
Function qtFunction(const char *name)
{
    void *address = dlsym(RTLD_NEXT, name);
    if (!address) {
        std::fprintf(stderr, "orknet tsan: %s not found in Qt: %s\n", name, dlerror());
        std::abort();
    }
    return reinterpret_cast<Function>(address);
}

// A recursive QMutex may be locked again by its owner.
unsigned lockFlags(const QMutex *mutex)
{
    return mutex->isRecursive() ? unsigned(__tsan_mutex_write_reentrant) : 0u;
}

// The detector's view of a lock taken or given back where it cannot see it.
void markLocked(QMutex *mutex)
{
    const unsigned flags = lockFlags(mutex);
    __tsan_mutex_pre_lock(mutex, flags);
    __tsan_mutex_post_lock(mutex, flags, 0);
}

void markUnlocked(QMutex *mutex)
{
    __tsan_mutex_pre_unlock(mutex, 0);
    __tsan_mutex_post_unlock(mutex, 0);
}

} // namespace

void QMutex::lock() QT_MUTEX_LOCK_NOEXCEPT
{
    static const auto qtLock = qtFunction<void (*)(QMutex *)>("_ZN6QMutex4lockEv");
    const unsigned flags = lockFlags(this);
    __tsan_mutex_pre_lock(this, flags);
    qtLock(this);
    __tsan_mutex_post_lock(this, flags, 0);
}

bool QMutex::tryLock(int timeout) QT_MUTEX_LOCK_NOEXCEPT
{
    static const auto qtTryLock = qtFunction<bool (*)(QMutex *, int)>("_ZN6QMutex7tryLockEi");
    const unsigned flags = lockFlags(this) | __tsan_mutex_try_lock;
    __tsan_mutex_pre_lock(this, flags);
    const bool locked = qtTryLock(this, timeout);
    __tsan_mutex_post_lock(this, locked ? flags : flags | __tsan_mutex_try_lock_failed, 0);
    return locked;
}

void QMutex::unlock() noexcept
{
    static const auto qtUnlock = qtFunction<void (*)(QMutex *)>("_ZN6QMutex6unlockEv");
    __tsan_mutex_pre_unlock(this, 0);
    qtUnlock(this);
    __tsan_mutex_post_unlock(this, 0);
}

// The memory of a destroyed mutex may hold a new one (on a stack, say): the
// detector forgets the old one's state.
QMutex::~QMutex()
{
    static const auto qtDestroy = qtFunction<void (*)(QMutex *)>("_ZN6QMutexD1Ev");
    __tsan_mutex_destroy(this, 0);
    qtDestroy(this);
}

bool QWaitCondition::wait(QMutex *lockedMutex, QDeadlineTimer deadline)
{
    static const auto qtWait = qtFunction<bool (*)(QWaitCondition *, QMutex *, QDeadlineTimer)>(
        "_ZN14QWaitCondition4waitEP6QMutex14QDeadlineTimer");
    markUnlocked(lockedMutex);
    const bool woken = qtWait(this, lockedMutex, deadline);
    markLocked(lockedMutex);
    return woken;
}

bool QWaitCondition::wait(QMutex *lockedMutex, unsigned long time)
{
    static const auto qtWait = qtFunction<bool (*)(QWaitCondition *, QMutex *, unsigned long)>(
        "_ZN14QWaitCondition4waitEP6QMutexm");
    markUnlocked(lockedMutex);
    const bool woken = qtWait(this, lockedMutex, time);
    markLocked(lockedMutex);
    return woken;
}

void QThread::start(Priority priority)
{
    static const auto qtStart = qtFunction<void (*)(QThread *, Priority)>("_ZN7QThread5startENS_8PriorityE");
    static const char kAnnounced[] = "orknet_tsan_end_announced";
    if (!property(kAnnounced).toBool()) {
        setProperty(kAnnounced, true);
        // Without a context object the slot runs on the emitting thread.
        connect(this, &QThread::finished, [this] { __tsan_release(this); });
    }
    qtStart(this, priority);
}

bool QThread::wait(QDeadlineTimer deadline)
{
    static const auto qtWait = qtFunction<bool (*)(QThread *, QDeadlineTimer)>("_ZN7QThread4waitE14QDeadlineTimer");
    const bool ended = qtWait(this, deadline);
    if (ended)
        __tsan_acquire(this);
    return ended;
}

bool QThread::wait(unsigned long time)
{
    static const auto qtWait = qtFunction<bool (*)(QThread *, unsigned long)>("_ZN7QThread4waitEm");
    const bool ended = qtWait(this, time);
    if (ended)
        __tsan_acquire(this);
    return ended;
}

