/*
 * Holds released library threads until a caller's thread joins them. A thread-local flag marks
 * each library thread, and joinAll() refuses to run on a marked thread.
 */
#include "base/thread_keeper.h"

namespace ZARIRI {

namespace {
thread_local bool t_libraryThread = false;
}

CThreadKeeper::~CThreadKeeper()
{
    for (std::thread &thread : m_threads)
        joinOrLetGo(thread);
}

void CThreadKeeper::keep(std::thread thread)
{
    if (!thread.joinable())
        return;
    std::lock_guard<std::mutex> lock(m_lock);
    m_threads.push_back(std::move(thread));
}

void CThreadKeeper::joinAll()
{
    if (onLibraryThread())
        return;
    // m_joinLock makes a second caller wait until the threads already taken are joined; m_lock is
    // held only for the swap, so keep() is not blocked during joins.
    std::lock_guard<std::mutex> joining(m_joinLock);
    std::vector<std::thread> threads;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        threads.swap(m_threads);
    }
    for (std::thread &thread : threads)
        joinOrLetGo(thread);
}

size_t CThreadKeeper::count() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_threads.size();
}

void CThreadKeeper::joinOrLetGo(std::thread &thread)
{
    // A thread cannot join itself, so a kept thread that runs this code is detached instead.
    if (thread.get_id() == std::this_thread::get_id())
        thread.detach();
    else if (thread.joinable())
        thread.join();
}

void CThreadKeeper::markLibraryThread()
{
    t_libraryThread = true;
}

bool CThreadKeeper::onLibraryThread()
{
    return t_libraryThread;
}

} // namespace ZARIRI
