#include "platform/base/free_notification.h"

#include <algorithm>

namespace quillamy {

TFreeNotifier::~TFreeNotifier() {
  // A client may drop other references while it hears the notice: take the list first.
  std::vector<TFreeNotifyClient*> Clients;
  Clients.swap(Clients_);
  for (TFreeNotifyClient* C : Clients) std::erase(C->Notifiers_, this);
  for (TFreeNotifyClient* C : Clients) C->FreeNotice(this);
}

void TFreeNotifier::FreeNotification(TFreeNotifyClient* Client) {
  if (!Client || std::find(Clients_.begin(), Clients_.end(), Client) != Clients_.end()) return;
  Clients_.push_back(Client);
  Client->Notifiers_.push_back(this);
}

void TFreeNotifier::RemoveFreeNotification(TFreeNotifyClient* Client) {
  if (!Client) return;
  std::erase(Clients_, Client);
  if (auto It = std::find(Client->Notifiers_.begin(), Client->Notifiers_.end(), this); It != Client->Notifiers_.end())
    Client->Notifiers_.erase(It);
}

TFreeNotifyClient::~TFreeNotifyClient() {
  for (TFreeNotifier* N : Notifiers_) std::erase(N->Clients_, this);
}

}  // namespace quillamy
