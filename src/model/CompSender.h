#pragma once
// Where a component's requests to its own device go. The gateway link installs the sender when it
// opens; while none is installed nothing can be sent and the request operations report failure.

class CMsg;

class CompSender {
public:
    virtual ~CompSender() = default;
    // Sends the telegram once through the gateway, without waiting for an answer. With repeat
    // set the telegram keeps the sequence number of its previous send. False when it could not
    // be sent.
    virtual bool Send(CMsg& msg, bool repeat) = 0;
};
