// Any application-context items (lines of name TAB value) through the
// serial-link prototype: what it saves, it reads back the same.
#include "CSerialLinkRegistry.h"
#include "CZarvoLinkPrototype.h"
#include "FuzzApplication.h"

#include "GuidText.h"

#include <cstdint>
#include <cstdlib>

// The loaded records are saved, each saved Tool item must equal the loaded record at the same
// position, the counts must match, and loading the saved items again must give the same list.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzSetUp();
    // One prototype serves every input; each mode-1 load clears its list first.
    static CZarvoLinkPrototype* prototype = new CZarvoLinkPrototype;
    // Each input starts from the alert types alone.
    CSerialLinkRegistry::Instance().m_alertFilter = CAlertFilterMap();
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    QList<QPair<QString, QString>> items;
    // A line without a tab becomes a Tool item, so raw text reaches the GUID,name parser; for
    // example, "a,b" gives a record named "b".
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        const qsizetype tab = line.indexOf(QLatin1Char('\t'));
        if (tab >= 0)
            items.append({line.left(tab), line.mid(tab + 1)});
        else
            items.append({QStringLiteral("Tool"), line});
    }
    IZarvoComponent* component = prototype->GetComponentInterface();
    component->LoadSettings(items, 1);
    const QList<CLinkToolRecord> loaded = prototype->GetRememberedConnections();

    QList<QPair<QString, QString>> saved;
    component->SaveSettings(&saved, 1);
    int tools = 0;
    for (const auto& item : saved) {
        if (item.first != QLatin1String("Tool"))
            continue;
        const CLinkToolRecord& record = loaded.at(tools++);
        if (item.second != GUIDToString(record.m_classId) + QLatin1Char(',') + record.m_strToolName)
            std::abort();
    }
    if (tools != loaded.size())
        std::abort();
    component->LoadSettings(saved, 1);
    if (prototype->GetRememberedConnections() != loaded)
        std::abort();
    return 0;
}
