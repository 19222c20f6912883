#pragma once

#include "IZarvoInterface.h"

#include <QByteArray>

// A device reached over the serial link: the serial-link tool polls it for its
// next outgoing MIDI System Exclusive frame and offers it received frames.
// Called on the GUI thread from the tool's timer tick; a device must not call
// back into the tool from inside these calls.
class IZarvoLinkDevice : public IZarvoInterface
{
public:
    // Puts the next outgoing frame into *message and its byte count into
    // *length (preset to 0 by the tool; a value not above 0 means nothing to
    // send). The array may be longer than *length: exactly *length bytes are
    // sent. *exclusive is the tool's claim flag: set it non-zero to be polled
    // alone and offered frames alone, 0 to release it, or leave it.
    virtual void GetNextMessage(int maxLength, QByteArray* message, int* length, int* exclusive) = 0;
    // Offers one received frame: its first length bytes run from its first
    // byte to the closing F7 (the bytes behind are left over from earlier
    // frames). *eaten is preset to 0; set it non-zero when the frame was meant
    // for this device and has been consumed. *exclusive as above.
    virtual void ProcessMessage(const QByteArray& frame, int length, int* exclusive, int* eaten) = 0;
};
