#include "client/requestable_address.h"

#include <optional>

#include "client/site_check.h"
#include "core/app_error.h"
#include "net/http_request.h"

namespace tdw {

bool IsRequestableAddress(const std::string& address) {
  CheckEntry row;
  row.address = address;
  row.noProxy = true;  // the proxy options decide how, not whether, an address is asked
  try {
    const std::optional<HttpRequest> request = DocumentRequest(row);
    return request && request->HasPlainHost();
  } catch (const AppError&) {
    return false;  // an empty host
  }
}

}  // namespace tdw
