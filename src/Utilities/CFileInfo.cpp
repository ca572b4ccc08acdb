#include "Utilities/CFileInfo.h"

CFileInfo::CFileInfo(const QString& path) : QFileInfo(path), m_displayName(filePath()) {}

CFileInfo::~CFileInfo() = default;
