#include "CSimBandPlans.h"

#include <QDir>
#include <QFile>

void CSimBandPlans::Load(const QString& directory)
{
    const QDir dir(directory);
    const QStringList files = dir.entryList({QStringLiteral("*.kt7")}, QDir::Files, QDir::Name);
    for (const QString& name : files) {
        QFile file(dir.filePath(name));
        if (file.open(QIODevice::ReadOnly | QIODevice::Text))
            AddBandFile(QString::fromLatin1(file.readAll()));
    }
}

bool CSimBandPlans::AddBandFile(const QString& text)
{
    Band band;
    bool named = false;
    Group* group = nullptr;
    for (const QString& raw : text.split(QLatin1Char('\n'))) {
        const QString line = raw.trimmed();
        const QStringList fields = line.mid(line.indexOf(QLatin1Char(',')) + 1).split(QLatin1Char(','));
        if (line.startsWith(QLatin1String("#KT7,")) && !named) {
            band.name = fields.value(0).trimmed();
            named = !band.name.isEmpty();
        } else if (line.startsWith(QLatin1String("#G,")) && fields.size() == 2) {
            band.groups.append(Group{fields.at(0).toInt(), fields.at(1).trimmed(), {}});
            group = &band.groups.last();
        } else if (line.startsWith(QLatin1String("#C,")) && fields.size() == 3 && group) {
            bool ok = false;
            const int kHz = fields.at(2).trimmed().toInt(&ok);
            if (ok)
                group->channels.append(Channel{fields.at(0).toInt(), fields.at(1).trimmed(), kHz});
        }
    }
    if (!named)
        return false;
    m_bands.insert(band.name, band);
    return true;
}

const CSimBandPlans::Band* CSimBandPlans::FindBand(const QString& name) const
{
    auto band = m_bands.constFind(name);
    return band == m_bands.cend() ? nullptr : &band.value();
}
