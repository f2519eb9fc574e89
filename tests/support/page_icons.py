"""The web page's icons, as the page names them and as a browser shows them: for the tests of the
page served and of the page unpacked from the web archive."""

# The page's icons as it names them, each as a browser shows it:
# [rel, type, sizes, width, height], 0 x 0 where it does not load.
ICONS = """Promise.all([...document.querySelectorAll(
    "link[rel~='icon'], link[rel='apple-touch-icon']")].map(link => {
  const image = new Image();
  image.src = link.href;
  const named = [link.rel, link.type, link.sizes.value];
  return image.decode().then(() => [...named, image.naturalWidth, image.naturalHeight],
                             () => [...named, 0, 0]);
}))"""
PAGE_ICONS = [["icon", "image/svg+xml", "", 256, 256], ["icon", "image/png", "256x256", 256, 256],
              ["apple-touch-icon", "", "180x180", 180, 180]]
