/*
 * Makes the document class creatable at run time; new documents get the base class's handling.
 */
#include "app/CKovraPlanetariumDoc.h"

IMPLEMENT_DYNCREATE(CKovraPlanetariumDoc, CDocument)

BOOL CKovraPlanetariumDoc::OnNewDocument() { return CDocument::OnNewDocument(); }
