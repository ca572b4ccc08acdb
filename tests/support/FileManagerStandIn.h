#pragma once
// A stand-in for the FCS file manager as the recognition of instruments sees it: it answers the
// file-manager request with itself and holds the data sets of one file under "AllFCSDataSets"
// and a recognition object "DictionaryKeywords", as the file manager's children.  The list is a
// plain object unless the test gives the list of data sets to hold (it then takes it over).

#include "SmartSystem/CDataTransfer.h"
#include "SmartSystem/CSmartObject.h"
#include "filesystem/CDictionaryKeywords.h"
#include "filesystem/CFCSDataSet.h"

class CFileManagerStandIn : public CSmartObject
{
public:
    explicit CFileManagerStandIn(bool answers = true, CSmartObject* list = nullptr)
        : CSmartObject(QStringLiteral("FCS_FM"), QString()), m_answers(answers)
    {
        m_list = list ? list : new CSmartObject(CDictionaryKeywords::DataSetListName(), QString());
        AddChild(m_list);
        m_recognition = new CDictionaryKeywords(QStringLiteral("DictionaryKeywords"),
                                                QStringLiteral("Manages the interpretation of keywords."));
        AddChild(m_recognition);
    }

    bool ProcessRequest(CCommonInterface* sender, qint64 id, CDataTransfer* packet) override
    {
        if (m_answers && id == CDictionaryKeywords::kFileManagerRequest && packet) {
            ++requests;
            packet->SetArg(CDictionaryKeywords::FileManagerEntryName(), ObjectAddress(this));
            return true;
        }
        return CSmartObject::ProcessRequest(sender, id, packet);
    }

    // A new data set at the end of the file's list, with its children.
    CFCSDataSet* AddDataSet()
    {
        auto* dataSet = new CFCSDataSet(m_list->GetChildCount());
        m_list->AddChild(dataSet);
        return dataSet;
    }
    CFCSDataSet* DataSet(int index) const { return dynamic_cast<CFCSDataSet*>(m_list->GetChildAt(index)); }
    CDictionaryKeywords* Recognition() const { return m_recognition; }

    int requests = 0;

private:
    bool m_answers;
    CSmartObject* m_list = nullptr;
    CDictionaryKeywords* m_recognition = nullptr;
};
