// The web addresses the program opens: the maker's pages, the support address and the text
// engine's page. One place, so that a new host name is one change.
#pragma once

namespace quillamy {

struct TWebLinks {
  const char* MakerHome;    // the About box's link, with "?From=Quillamy"
  const char* ProductPage;  // "Quillamy on the WEB"
  const char* SupportPage;  // "Tech support"
  const char* SupportMail;  // "Send E-mail"
  const char* EngineHome;   // the text engine's maker
};

inline constexpr TWebLinks WebLinks = {
    "https://www.ostrabel.example/?From=Quillamy",
    "https://www.ostrabel.example/quillamy.html?From=Quillamy",
    "https://www.ostrabel.example/support.html",
    "mailto:support@ostrabel.example?subject=Quillamy%20support",
    "https://www.viruzovi.example/",
};

}  // namespace quillamy
