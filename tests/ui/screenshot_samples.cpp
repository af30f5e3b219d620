/*
 * Builds the texts that the screenshots show, as two sets of the same shape, one Japanese and one
 * English. Each set is made on the first call, inside a function static, and handed out by const
 * reference, so the shots may hold references to it until the program ends. The sets agree in the
 * dates of their postings, and in the site numbers and read flags of their arrivals. The windows'
 * code addresses sites by number, so a change of order belongs in both.
 */
#include "screenshot_samples.h"

#include "core/enclosure.h"

namespace tdw::screenshot {

namespace {

// The kind follows from the link: the winter sale passes no sendURL, gets the empty default and
// becomes kPlain, while the holiday hours with their address become kSendURL. Members not assigned
// here keep what PopupInfo starts with.
PopupInfo Posting(const char* dateTime, const char* subject, const char* body,
                  const char* sendURL = "") {
  PopupInfo posting;
  posting.UpdateDateTime = dateTime;
  posting.Subject = subject;
  posting.Body = body;
  posting.SendURL = sendURL;
  posting.Kind = posting.SendURL.empty() ? PostingKind::kPlain : PostingKind::kSendURL;
  return posting;
}

// Both languages share the date, the link and the enclosure; only the subject and body differ.
PopupInfo Episode(const char* subject, const char* body) {
  PopupInfo posting =
      Posting("2026/08/20 12:00:00", subject, body, "https://radio.shiomi.example/episodes/42");
  KeepEnclosure(posting,
                {"https://cdn.shiomi.example/audio/episode-42.mp3", "audio/mpeg", 24986239});
  // Posting has already chosen kSendURL because the link is not empty; setting it after
  // KeepEnclosure fixes the kind whatever that call left in it.
  posting.Kind = PostingKind::kSendURL;
  return posting;
}

// The front part of a path that is only shown, in the error message. Each set makes it a
// std::string before adding a file name, since two character pointers cannot be joined with +.
constexpr const char* kDataPath =
    "/home/tidewell-user/.local/share/applications/tidewell-client-1.14/dat/";

}  // namespace

const Samples& JapaneseSamples() {
  static const Samples samples = [] {
    // Used twice below, as the shop's newest posting and as the last of its history, so that the
    // popup and the history agree. The arrivals carry it once more, with the same time and subject
    // but a shorter body and no link.
    const PopupInfo newest = Posting("2026/12/19 18:00:00", "年末年始の営業時間のお知らせ",
                                     "いつも海辺の雑貨店をご利用いただきありがとうございます。\r\n"
                                     "12月30日から1月3日まではお休みをいただきます。\r\n"
                                     "ご注文は通常どおり承ります。～よいお年を～\r\n",
                                     "http://shop.example/news/2026-12.html");
    // The values go by position, in the order of the members of Samples; the alert words and the
    // logged news have the same type, so the compiler would not notice a swap. A site's place in
    // the first list is its number in the arrivals, counted from 0. The arrivals stand in the
    // order they get stored, not by posting time: the ninth has 08:00 and the tenth 06:00 of the
    // same day.
    return Samples{
        {{{"たいどうぇるさぽーと", "support.tidewell.example/popup/tdwinfo.txt", false, ""},
          {"海辺の雑貨店", "shop.example/popup.txt", false, "2026/12/19"},
          {"Weather Report", "weather.example/info.txt", true, "2026/11/02"},
          {"ｶﾀｶﾅ半角のサイト名ABC", "halfwidth.example/p.txt", false, "2026/12/20"}}},
        newest,
        "セール 新商品 入荷",
        "新着 2 件: ポップアップ 1 件、履歴のみ 0 件、条件で告知しない 1 件",
        Episode("第42回 潮見町の夏祭りを振り返る",
                "今回は夏祭りの実行委員のお二人をお迎えしました。\r\n"
                "盆踊りの練習から当日の裏話まで、たっぷりお話を伺います。\r\n"),
        {Posting("2026/11/02 10:00:00", "冬物セールのご案内",
                 "冬物衣料を全品二割引でご提供いたします。\r\n"),
         Posting("2026/12/01 09:30:00", "臨時休業のお知らせ",
                 "12月5日は棚卸しのため臨時休業いたします。\r\n"),
         newest},
        "http://bakery.example/popup/info.txt",
        std::string(kDataPath) + "MSG海辺の雑貨店のとても長い名前のサイト.HED",
        {{{2,
           Posting("2026/12/18 06:00:00", "明日の天気：くもり時々雨",
                   "午後から雨が降りやすくなります。\r\n"),
           true},
          {3,
           Posting("2026/12/18 09:15:00", "新メニューのお知らせ",
                   "冬季限定の鍋焼きうどんを始めました。\r\n"),
           true},
          {1,
           Posting("2026/12/18 12:00:00", "福袋の予約受付を始めました",
                   "数量限定です。お早めにどうぞ。\r\n"),
           true},
          {2,
           Posting("2026/12/19 06:00:00", "明日の天気：晴れ",
                   "一日を通して穏やかな晴れとなるでしょう。\r\n"),
           true},
          {3,
           Posting("2026/12/19 11:30:00", "ランチタイム延長のお知らせ",
                   "平日は15時までランチを承ります。\r\n"),
           false},
          {1,
           Posting("2026/12/19 15:00:00", "入荷情報：手作りの器",
                   "作家ものの器が入荷しました。\r\n"),
           false},
          {2,
           Posting("2026/12/19 17:40:00", "強風注意報が出ています",
                   "沿岸部では夜にかけて強い風が吹きます。\r\n"),
           false},
          {1,
           Posting("2026/12/19 18:00:00", "年末年始の営業時間のお知らせ",
                   "12月30日から1月3日まではお休みをいただきます。\r\n"),
           false},
          {3,
           Posting("2026/12/20 08:00:00", "年末の営業日について",
                   "29日まで通常どおり営業いたします。\r\n"),
           false},
          {2,
           Posting("2026/12/20 06:00:00", "明日の天気：雪",
                   "山沿いでは積雪のおそれがあります。\r\n"),
           false},
          {1,
           Posting("2026/12/20 09:00:00", "ポイント二倍デー",
                   "本日はすべての商品でポイントが二倍です。\r\n"),
           false},
          {3,
           Posting("2026/12/20 10:30:00", "臨時休業のお知らせ",
                   "設備点検のため12月24日はお休みです。\r\n"),
           false}}}};
  }();
  return samples;
}

// Of the twelve arrivals the first four are read, which leaves eight unread: three of the shop,
// two of site 2 and three of site 3.
const Samples& EnglishSamples() {
  static const Samples samples = [] {
    const PopupInfo newest = Posting("2026/12/19 18:00:00", "Opening hours over the holidays",
                                     "Thank you for shopping at the Seaside Shop.\r\n"
                                     "We are closed from December 30 to January 3.\r\n"
                                     "Orders are taken as usual. Happy New Year!\r\n",
                                     "http://shop.example/news/2026-12.html");
    // The logged news has to add up, 1 + 0 + 1 = 2, and SiteDialogStatus passes the same 2 with
    // the run it logs this line for.
    return Samples{
        {{{"Tidewell Support", "support.tidewell.example/popup/tdwinfo.txt", false, ""},
          {"Seaside Shop", "shop.example/popup.txt", false, "2026/12/19"},
          {"Weather Report", "weather.example/info.txt", true, "2026/11/02"},
          {"Harbour Radio Podcast", "radio.shiomi.example/feed.xml", false, "2026/12/20"}}},
        newest,
        "sale new arrivals",
        "2 new: 1 in a popup, 0 to the history only, 1 held back by the rule",
        Episode("Episode 42: the summer festival looked back on",
                "Two of the festival's organisers are our guests this time.\r\n"
                "From the dance rehearsals to the stories behind the day.\r\n"),
        {Posting("2026/11/02 10:00:00", "Winter sale", "All winter clothing is 20% off.\r\n"),
         Posting("2026/12/01 09:30:00", "Closed for stocktaking",
                 "We are closed on December 5 for stocktaking.\r\n"),
         newest},
        "http://bakery.example/popup/info.txt",
        std::string(kDataPath) + "MSGSeaside Shop, the site with a very long name.HED",
        {{{2,
           Posting("2026/12/18 06:00:00", "Tomorrow: cloudy, some rain",
                   "Rain is likely in the afternoon.\r\n"),
           true},
          {3,
           Posting("2026/12/18 09:15:00", "Episode 41: the harbour at dawn",
                   "We followed the fishing boats out at four.\r\n"),
           true},
          {1,
           Posting("2026/12/18 12:00:00", "Lucky bags: orders open",
                   "A limited number only, so be quick.\r\n"),
           true},
          {2,
           Posting("2026/12/19 06:00:00", "Tomorrow: sunny",
                   "A calm and sunny day all day long.\r\n"),
           true},
          {3,
           Posting("2026/12/19 11:30:00", "Listener letters, December",
                   "Your letters read on air.\r\n"),
           false},
          {1,
           Posting("2026/12/19 15:00:00", "New in: handmade bowls",
                   "Bowls by local potters are in.\r\n"),
           false},
          {2,
           Posting("2026/12/19 17:40:00", "Gale warning",
                   "Strong winds on the coast until the night.\r\n"),
           false},
          {1,
           Posting("2026/12/19 18:00:00", "Opening hours over the holidays",
                   "We are closed from December 30 to January 3.\r\n"),
           false},
          {3,
           Posting("2026/12/20 08:00:00", "Episode 42: the summer festival",
                   "Two of the festival's organisers are our guests.\r\n"),
           false},
          {2, Posting("2026/12/20 06:00:00", "Tomorrow: snow", "Snow may settle in the hills.\r\n"),
           false},
          {1,
           Posting("2026/12/20 09:00:00", "Double points today",
                   "Double points on everything today.\r\n"),
           false},
          {3, Posting("2026/12/20 10:30:00", "A week off the air", "We are back on January 5.\r\n"),
           false}}}};
  }();
  return samples;
}

}  // namespace tdw::screenshot
