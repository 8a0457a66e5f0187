#pragma once
// What one reply being composed carries from the header form to the editor
// and the writer: the working header, the conference it goes to, the quoting
// name, the route flag, the tagline and the file attached to it.
#include <string>

#include "qwk/message_header.h"

namespace tw {

enum class ComposeMode {
  QuotedReply,  // Reply on an ordinary message: its text is quoted
  EditReply,    // Reply in the Replies conference: the stored reply is edited
  NewMessage,   // Enter message: nothing is prepared
};


struct ComposeState {
  ComposeMode mode = ComposeMode::QuotedReply;
  // MessageHeader: while composing, From holds the addressee the form shows
  // as "To"; the writer moves it into To when the reply is stored.
  MessageHeader header;
  std::string conferenceName;  // the name of header.conferenceNumber
  std::string quoteName;       // the To field as last entered, 25 characters
  std::string routeFlag = "NO";  // RouteFlag: "YES" or "NO"
  std::string taglineText;     // TaglineText, empty when taglines are off
  int replyNumber = 1;         // the reply written or edited, from 1
  // Kept apart from the packet's tables until the reply is stored, so that a
  // cancelled or aborted reply changes no stored reply's attachment.
  ReplyAttachment attachment;
};

}  // namespace tw
