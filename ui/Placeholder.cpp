// Toolkit layer.
namespace tolvar_ui {}
