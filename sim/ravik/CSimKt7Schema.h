#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// A KT7 receiver's properties as the simulated receiver knows them: where
// each belongs, how many value tokens it has, whether the meta-report carries
// it, whether a host may set it, and which values it takes.
class CSimKt7Schema
{
public:
    enum Scope
    {
        Box,
        Channel,
        Meter
    };

    struct Property
    {
        QString name;
        Scope scope = Box;
        int tokens = 1;
        bool inMetaReport = true;
        bool settable = false;
        // Each token is one of these words, or a number in [minimum, maximum]
        // when numeric is set; with neither, any text.
        QStringList words;
        bool numeric = false;
        int minimum = 0;
        int maximum = 0;
    };

    // In the receiver's own order: box, channel, then metered properties.
    static const QList<Property>& All();
    static const Property* Find(const QString& name);
    // Whether the tokens are a value the property takes (token count and
    // each token); GROUP_CHAN's codes are the band plan's business.
    static bool Accepts(const Property& property, const QStringList& tokens);
    // Read as a base-10 integer; false for anything else.
    static bool ReadNumber(const QString& token, int* value);
};
