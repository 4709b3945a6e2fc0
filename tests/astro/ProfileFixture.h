#pragma once

// A fixture for tests that read the settings and the per-user data folder: each test gets a
// fresh folder that holds both its settings file and its data files.

#include "tests/common/UserFolderFixture.h"

#include <string>

class ProfileFixture : public UserFolderFixture {
protected:
    std::string LocationFilePath() const { return m_strFolder + "/locdata.dat"; }
};
