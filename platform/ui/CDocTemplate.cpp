/*
 * Creates a document and its frame from runtime classes and ties them together. The document comes
 * first, because the frame receives it, with the view class, through a CCreateContext while it
 * loads. The single-document template keeps the document it made and sends later opens to it.
 */
#include "platform/ui/CDocTemplate.h"

#include "platform/ui/CDocument.h"
#include "platform/ui/CFrameWnd.h"
#include "platform/ui/CWinApp.h"

IMPLEMENT_DYNAMIC(CDocTemplate, CCmdTarget)
IMPLEMENT_DYNAMIC(CSingleDocTemplate, CDocTemplate)

CDocTemplate::CDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass,
                           CRuntimeClass* pViewClass)
    : m_nIDResource(nIDResource), m_pDocClass(pDocClass), m_pFrameClass(pFrameClass), m_pViewClass(pViewClass)
{}

CDocument* CDocTemplate::CreateNewDocument()
{
    CObject* p = m_pDocClass != nullptr ? m_pDocClass->CreateObject() : nullptr;
    // An object of the wrong class is deleted here, since nobody else would hold it.
    auto* pDoc = dynamic_cast<CDocument*>(p);
    if (pDoc == nullptr) {
        delete p;
        return nullptr;
    }
    pDoc->m_pDocTemplate = this;
    return pDoc;
}

CFrameWnd* CDocTemplate::CreateNewFrame(CDocument* pDoc, CFrameWnd*)
{
    // Lives on the stack, so it may be used only while LoadFrame runs.
    CCreateContext context;
    context.m_pCurrentDoc = pDoc;
    context.m_pNewViewClass = m_pViewClass;
    context.m_pNewDocTemplate = this;
    CObject* p = m_pFrameClass != nullptr ? m_pFrameClass->CreateObject() : nullptr;
    auto* pFrame = dynamic_cast<CFrameWnd*>(p);
    if (pFrame == nullptr) {
        delete p;
        return nullptr;
    }
    // A failed creation destroys the window, and the frame deletes itself with it.
    if (!pFrame->LoadFrame(m_nIDResource, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE, nullptr, &context))
        return nullptr;
    return pFrame;
}

void CDocTemplate::InitialUpdateFrame(CFrameWnd* pFrame, CDocument* pDoc, BOOL bMakeVisible)
{
    pFrame->InitialUpdateFrame(pDoc, bMakeVisible);
}

CSingleDocTemplate::CSingleDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass,
                                       CRuntimeClass* pViewClass)
    : CDocTemplate(nIDResource, pDocClass, pFrameClass, pViewClass)
{}

// The template owns its document.
CSingleDocTemplate::~CSingleDocTemplate() { delete m_pOnlyDoc; }

// A null path means a new, empty document.
CDocument* CSingleDocTemplate::OpenDocumentFile(LPCTSTR lpszPathName, BOOL bMakeVisible)
{
    if (m_pOnlyDoc != nullptr) {
        // One document: reuse it.
        BOOL ok = lpszPathName == nullptr ? m_pOnlyDoc->OnNewDocument() : m_pOnlyDoc->OnOpenDocument(lpszPathName);
        // A failed reopen returns null, but the document and its frame stay.
        return ok ? m_pOnlyDoc : nullptr;
    }
    CDocument* pDoc = CreateNewDocument();
    if (pDoc == nullptr)
        return nullptr;
    CFrameWnd* pFrame = CreateNewFrame(pDoc, nullptr);
    if (pFrame == nullptr) {
        // Not yet stored in m_pOnlyDoc, so it has to be deleted here.
        delete pDoc;
        return nullptr;
    }
    m_pOnlyDoc = pDoc;
    CWinApp* app = AfxGetApp();
    // Takes the main window's place only if it is free.
    if (app != nullptr && app->m_pMainWnd == nullptr)
        app->m_pMainWnd = pFrame;
    const BOOL ok = lpszPathName == nullptr ? pDoc->OnNewDocument() : pDoc->OnOpenDocument(lpszPathName);
    if (!ok) {
        pFrame->DestroyWindow();
        return nullptr;
    }
    // Comes last, so that the views first update from a document that has its contents.
    InitialUpdateFrame(pFrame, pDoc, bMakeVisible);
    return pDoc;
}
