/*
 * Holds a document's path, modified flag and list of views. The list and each view's m_pDocument
 * point at each other, and AddView, RemoveView and the destructor change both sides together.
 */
#include "platform/ui/CDocument.h"

#include "platform/ui/CView.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CDocument, CCmdTarget)

CDocument::~CDocument()
{
    // Views may outlive the document, so their pointers back to it are cleared.
    for (CView* v : m_views)
        v->m_pDocument = nullptr;
}

BOOL CDocument::OnNewDocument()
{
    DeleteContents();
    m_strPathName.Empty();
    m_bModified = FALSE;
    return TRUE;
}

BOOL CDocument::OnOpenDocument(LPCTSTR lpszPathName)
{
    DeleteContents();
    m_strPathName = lpszPathName != nullptr ? lpszPathName : "";
    return TRUE;
}

void CDocument::OnCloseDocument() { DeleteContents(); }

void CDocument::AddView(CView* pView)
{
    // A view added twice is listed once, so it gets each update once.
    if (pView != nullptr && std::find(m_views.begin(), m_views.end(), pView) == m_views.end()) {
        m_views.push_back(pView);
        pView->m_pDocument = this;
    }
}

void CDocument::RemoveView(CView* pView)
{
    m_views.erase(std::remove(m_views.begin(), m_views.end(), pView), m_views.end());
    if (pView != nullptr && pView->m_pDocument == this)
        pView->m_pDocument = nullptr;
}

// A position is the index of the next view plus one, so that null ends the walk.
void* CDocument::GetFirstViewPosition() const
{
    return m_views.empty() ? nullptr : reinterpret_cast<void*>(static_cast<UINT_PTR>(1));
}

// With two views, position 1 gives the first and moves to 2, which gives the second and ends at
// null.
CView* CDocument::GetNextView(void*& rPosition) const
{
    const auto i = reinterpret_cast<UINT_PTR>(rPosition);
    if (i == 0 || i > m_views.size()) {
        rPosition = nullptr;
        return nullptr;
    }
    CView* v = m_views[i - 1];
    rPosition = i < m_views.size() ? reinterpret_cast<void*>(i + 1) : nullptr;
    return v;
}

void CDocument::UpdateAllViews(CView* pSender, LPARAM lHint, CObject* pHint)
{
    // Walks a copy, since OnUpdate may add or remove views and so invalidate iterators into
    // m_views.
    const std::vector<CView*> views = m_views;
    for (CView* v : views)
        if (v != pSender)
            v->OnUpdate(pSender, lHint, pHint);
}
