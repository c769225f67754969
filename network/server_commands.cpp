/*
 * Builds the text sent along with a register command. Each builder hands its values to DataText,
 * which joins them in the order given, so the order of a list here is the order of the fields the
 * register gets; whole numbers go as plain decimal text.
 */
#include "network/server_commands.h"

namespace network {

std::string DataText(std::string_view password, const std::vector<std::string>& params) {
  std::string text(password);
  text += ';';
  for (const std::string& p : params) {
    text += p;
    text += ';';
  }
  return text;
}

std::string PasswordText(std::string_view password) { return DataText(password, {}); }

std::string DomainNameReadText(std::string_view password, int server) {
  // The empty name still gets its ';', so the last flag stays in fourth place: password "pw" and
  // server 5 give "pw;5;0;;0;".
  return DataText(password, {std::to_string(server), "0", "", "0"});
}

std::string DomainNameSetText(std::string_view password, int server, std::string_view name, bool useName) {
  return DataText(password, {std::to_string(server), "1", std::string(name), useName ? "1" : "0"});
}

std::string ServerAddressReadText(std::string_view password, int network) {
  return DataText(password, {std::to_string(network)});
}

std::string ServerAddressSetText(std::string_view password, std::string_view network, std::string_view address,
                                 std::string_view port, std::string_view period) {
  return DataText(password, {std::string(network), std::string(address), std::string(port), std::string(period)});
}

}  // namespace network
