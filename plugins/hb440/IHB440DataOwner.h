#pragma once

#include <QString>

class IZarvoComponent;

// What a hub engine needs of the hub tool that owns it. The discovery engine
// has no owner.
class IHB440DataOwner
{
public:
    virtual ~IHB440DataOwner() = default;

    // The framework is in live mode.
    virtual bool IsLive() = 0;
    // The tool's name read as a decimal number.
    virtual int GetHubNumber() = 0;
    // "A1", "E", ... for hub channel 0 to 15.
    virtual QString GetChannelLabel(int channel) = 0;
    // The serial-link component this hub is reached through; null when none.
    // Hubs behind one link share one receiver scan.
    virtual IZarvoComponent* GetLinkClient() = 0;
    // The channel's W6, history and scanner adapters are no longer valid.
    virtual void AnnounceChannelReleased(int channel) = 0;
};
