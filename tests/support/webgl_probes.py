"""Scripts a page runs before its own (Browser's `before`), in any engine: one that counts the
bytes of WebGL buffers the page holds, one that refuses WebGL 2 so that the layer takes its
WebGL 1 path."""

# The bytes of each buffer, as bufferData last sized it, kept in window.bufferBytes: `live` the
# sum over buffers not deleted, `peak` the most that sum has been since the page opened (or since
# it was last reset to live). A buffer is known by the binding bufferData acts on. Emscripten
# hands WebGL 2 its data as the heap with an offset and a length in elements; WebGL 1 a view.
# No getError: it would wait for the renderer at every call.
COUNT_BUFFER_BYTES = """(() => {
  const sizes = new Map();
  const bound = new WeakMap();  // of each context, its buffer bound to each target
  const counts = { live: 0, peak: 0, buffers: 0 };
  window.bufferBytes = counts;
  const set = (buffer, bytes) => {
    counts.live += bytes - (sizes.get(buffer) || 0);
    if (!sizes.has(buffer)) counts.buffers += 1;
    sizes.set(buffer, bytes);
    counts.peak = Math.max(counts.peak, counts.live);
  };
  const size = (args) => {
    const [, data] = args;
    if (typeof data === "number") return data;
    if (!data) return 0;
    const element = data.BYTES_PER_ELEMENT || 1;
    if (args.length >= 5 && args[4]) return args[4] * element;
    return data.byteLength - (args[3] || 0) * element;
  };
  for (const name of ["WebGLRenderingContext", "WebGL2RenderingContext"]) {
    const context = window[name];
    if (!context) continue;
    const proto = context.prototype;
    const bindBuffer = proto.bindBuffer, bufferData = proto.bufferData;
    const deleteBuffer = proto.deleteBuffer;
    proto.bindBuffer = function (target, buffer) {
      if (!bound.has(this)) bound.set(this, new Map());
      bound.get(this).set(target, buffer);
      return bindBuffer.call(this, target, buffer);
    };
    proto.bufferData = function (...args) {
      const result = bufferData.apply(this, args);
      const buffer = bound.has(this) ? bound.get(this).get(args[0]) : null;
      if (buffer) set(buffer, size(args));
      return result;
    };
    proto.deleteBuffer = function (buffer) {
      if (buffer && sizes.has(buffer)) {
        counts.live -= sizes.get(buffer);
        counts.buffers -= 1;
        sizes.delete(buffer);
      }
      return deleteBuffer.call(this, buffer);
    };
  }
})();"""

# getContext("webgl2") answers null, as in a browser without WebGL 2; WebGL 1 is left as it is.
REFUSE_WEBGL2 = """(() => {
  const getContext = HTMLCanvasElement.prototype.getContext;
  HTMLCanvasElement.prototype.getContext = function (type, ...rest) {
    return type === "webgl2" ? null : getContext.call(this, type, ...rest);
  };
})();"""
