// The context-menu entries: each hands an address to Quillon as "quillon:" + the
// percent-encoded text, which the desktop passes to the program registered for the scheme.
const api = typeof browser !== "undefined" ? browser : chrome;

const entries = [
  { id: "quillon-link", title: "Quillonで開く", contexts: ["link"], text: (info) => info.linkUrl },
  { id: "quillon-image", title: "Quillonで開く", contexts: ["image"], text: (info) => info.srcUrl },
  { id: "quillon-video", title: "Quillonで開く", contexts: ["video", "audio"], text: (info) => info.srcUrl },
  { id: "quillon-page", title: "Quillonで開く", contexts: ["page"], text: (info, tab) => info.pageUrl || (tab && tab.url) },
  { id: "quillon-list", title: "Quillonで列挙する", contexts: ["page"], text: (info, tab) => (info.pageUrl || (tab && tab.url)) + "/ all" },
];

function quillonAddress(text) {
  return "quillon:" + encodeURIComponent(text);
}

api.runtime.onInstalled.addListener(() => {
  for (const e of entries)
    api.contextMenus.create({ id: e.id, title: e.title, contexts: e.contexts });
});

api.contextMenus.onClicked.addListener((info, tab) => {
  const entry = entries.find((e) => e.id === info.menuItemId);
  if (!entry || !tab)
    return;
  const text = entry.text(info, tab);
  if (text)
    api.tabs.update(tab.id, { url: quillonAddress(text) });
});
