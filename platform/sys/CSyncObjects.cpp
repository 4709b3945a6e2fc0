/*
 * Wraps events and critical sections as lockable objects, with a scoped holder that remembers
 * whether it acquired its object and releases it only then.
 */
#include "platform/sys/CSyncObjects.h"

CEvent::CEvent(BOOL bInitiallyOwn, BOOL bManualReset, LPCTSTR /*lpszName*/, LPSECURITY_ATTRIBUTES)
    : m_hObject(::CreateEvent(nullptr, bManualReset, bInitiallyOwn, nullptr))
{}

CEvent::~CEvent()
{
    if (m_hObject)
        ::CloseHandle(m_hObject);
}

BOOL CEvent::SetEvent() { return ::SetEvent(m_hObject); }
BOOL CEvent::ResetEvent() { return ::ResetEvent(m_hObject); }
BOOL CEvent::PulseEvent() { return ::PulseEvent(m_hObject); }

BOOL CEvent::Lock(DWORD dwTimeout) { return ::WaitForSingleObject(m_hObject, dwTimeout) == WAIT_OBJECT_0; }

BOOL CCriticalSection::Lock(DWORD dwTimeout) { return m_sect.Enter(dwTimeout); }

CSingleLock::CSingleLock(CSyncObject* pObject, BOOL bInitialLock) : m_pObject(pObject)
{
    if (bInitialLock)
        Lock();
}

CSingleLock::~CSingleLock() { Unlock(); }

BOOL CSingleLock::Lock(DWORD dwTimeout)
{
    // A second Lock while held returns TRUE without locking again, so one Unlock is enough; a null
    // object gives FALSE.
    if (!m_pObject || m_bAcquired)
        return m_bAcquired;
    m_bAcquired = m_pObject->Lock(dwTimeout);
    return m_bAcquired;
}

BOOL CSingleLock::Unlock()
{
    // If the object refuses to unlock, it stays marked as held and the result is FALSE.
    if (m_pObject && m_bAcquired)
        m_bAcquired = !m_pObject->Unlock();
    return !m_bAcquired;
}
