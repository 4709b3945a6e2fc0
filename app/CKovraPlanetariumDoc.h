#pragma once

/// The document the framework needs for a single-document program; it holds nothing.

#include "platform/ui/CDocument.h"

class CKovraPlanetariumDoc : public CDocument {
    DECLARE_DYNCREATE(CKovraPlanetariumDoc)

public:
    BOOL OnNewDocument() override;
};
